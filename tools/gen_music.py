#!/usr/bin/env python3
"""Synthesises Delvora's cave music, a quiet loop, and encodes it to MP3.

Usage: python3 tools/gen_music.py [--root DIR] [--wav FILE] [--seconds S] [--list]
       (DIR: the repository; default: the one this script is in)

Writes sounds/music/cave.mp3: a slow, dark loop for the mine (a low drone that breathes, soft pad
chords that change every twelve seconds, water dripping somewhere in the dark, and the hiss of cave
air), 96 s by default, synthesised at 22.05 kHz mono and encoded with `lame` (Debian package "lame") at
44.1 kHz, the game's mixing rate (so no resampling touches the loop's end), at a constant 64 kbit/s.

Seamless at the loop point by construction: every partial has a whole number of cycles in the loop,
every slow swell a whole number of periods, the notes' tails wrap round from the end to the start,
and the air's filter runs twice round the loop so its state at the end is the state at the start.

The game plays a looping sound again from 400 ms into its file, so the file holds the loop's last
400 ms first and then the whole loop: the first play starts in the middle of the music, and every
repeat joins the end of the file to the 400 ms mark, which is the same point of the music.

The level is low (RMS near -30 dBFS, peaks well below -12 dBFS): the game's group "music" plays it
under every effect. Measure a file with `sox sounds/music/cave.mp3 -n stats`.

Options: --wav FILE also keeps the WAV; --seconds sets the loop's length (60 to 120); --list prints
the length, peak, RMS and the seam's step (the largest sample step across the loop point, against
the largest step anywhere) without encoding.
"""
import argparse
import math
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050
LOOP_RESTART_S = 0.4  # where the game starts a looping sound again
PEAK_DB = -14.0


def snap(freq, n):
    """The frequency nearest `freq` with a whole number of cycles in n samples."""
    cycles = max(1, round(freq * n / RATE))
    return cycles * RATE / n


def add_wrapped(buf, start, values):
    n = len(buf)
    for i, v in enumerate(values):
        buf[(start + i) % n] += v


def drone(buf):
    n = len(buf)
    L = n / RATE
    # A and E a fifth apart, deep, with a soft octave; each breathes on its own whole number of periods.
    parts = [(55.0, 0.34, 3, 0.0), (82.41, 0.2, 5, 1.3), (110.0, 0.1, 4, 2.1), (164.8, 0.04, 7, 0.4)]
    for freq, amp, swells, ph in parts:
        f = snap(freq, n)
        w = 2 * math.pi * f / RATE
        sw = 2 * math.pi * swells / n
        for i in range(n):
            buf[i] += amp * (0.65 + 0.35 * math.sin(sw * i + ph)) * math.sin(w * i)
    return L


CHORDS = [(57, 60, 64), (53, 57, 60), (48, 55, 64), (55, 59, 62), (57, 60, 64), (53, 57, 62), (52, 55, 59),
          (55, 59, 64)]


def midi(m):
    return 440.0 * 2 ** ((m - 69) / 12)


def pads(buf):
    n = len(buf)
    step = n // len(CHORDS)
    attack, release = int(2.5 * RATE), int(3.5 * RATE)
    length = step + release
    for k, chord in enumerate(CHORDS):
        start = k * step
        for m in chord:
            f = snap(midi(m), n)
            w = 2 * math.pi * f / RATE
            vals = []
            for i in range(length):
                env = min(1.0, i / attack) * (1.0 if i < step else max(0.0, 1 - (i - step) / release))
                env = env * env * (3 - 2 * env)
                vals.append(0.045 * env * (math.sin(w * i) + 0.3 * math.sin(2 * w * i + 0.7)))
            add_wrapped(buf, start, vals)


def drips(buf, rng):
    n = len(buf)
    scale = [76, 79, 81, 84, 86, 88, 91]
    t = 0.0
    L = n / RATE
    while True:
        t += rng.uniform(1.6, 4.8)
        if t > L - 0.5:
            break
        f = midi(rng.choice(scale))
        amp = rng.uniform(0.05, 0.1)
        length = int(1.8 * RATE)
        vals = []
        for i in range(length):
            x = i / RATE
            # a plucked drop: a quick bend up, then a ringing decay
            bend = 1 + 0.06 * math.exp(-x * 40)
            vals.append(amp * math.exp(-x * 3.2) * min(1.0, x / 0.003) * math.sin(2 * math.pi * f * bend * x))
        add_wrapped(buf, int(t * RATE), vals)
        # and its faint echo off the walls
        add_wrapped(buf, int((t + 0.23) * RATE), [v * 0.35 for v in vals])


def air(buf, rng):
    n = len(buf)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    a = 0.02
    y = 0.0
    out = [0.0] * n
    # twice round the loop: the second pass starts from the state the first one ended in
    for rounds in range(2):
        for i in range(n):
            y += a * (noise[i] - y)
            out[i] = y
    slow = 2 * math.pi * 2 / n
    for i in range(n):
        buf[i] += 0.5 * out[i] * (0.7 + 0.3 * math.sin(slow * i))


def build(seconds):
    n = int(round(seconds * RATE))
    buf = [0.0] * n
    rng = random.Random(96)
    drone(buf)
    pads(buf)
    drips(buf, rng)
    air(buf, rng)
    peak = max(abs(v) for v in buf) or 1.0
    k = 10 ** (PEAK_DB / 20) / peak
    return [v * k for v in buf]


def db(v):
    return 20 * math.log10(v) if v > 0 else -120.0


def report(loop):
    peak = max(abs(v) for v in loop)
    rms = math.sqrt(sum(v * v for v in loop) / len(loop))
    steps = [abs(loop[i + 1] - loop[i]) for i in range(len(loop) - 1)]
    seam = abs(loop[0] - loop[-1])
    print("cave.mp3  %.1f s loop (+%.1f s lead-in)  peak %.1f dBFS  RMS %.1f dBFS  seam step %.5f (largest step %.5f)"
          % (len(loop) / RATE, LOOP_RESTART_S, db(peak), db(rms), seam, max(steps)))


def write_wav(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in samples))


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    ap.add_argument("--wav", help="also keep the WAV here")
    ap.add_argument("--seconds", type=float, default=96.0, help="the loop's length, 60 to 120 s")
    ap.add_argument("--list", action="store_true", help="print the measures and exit")
    args = ap.parse_args(argv)
    if not 60 <= args.seconds <= 120:
        sys.exit("gen_music: --seconds must be between 60 and 120")
    lame = shutil.which("lame")
    if not args.list and not lame:
        sys.exit("gen_music: needs lame (apt-get install lame)")
    loop = build(args.seconds)
    report(loop)
    if args.list:
        return 0
    lead = int(round(LOOP_RESTART_S * RATE))
    file_samples = loop[-lead:] + loop
    out = os.path.join(args.root, "sounds", "music", "cave.mp3")
    os.makedirs(os.path.dirname(out), exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        wav = args.wav or os.path.join(tmp, "cave.wav")
        write_wav(wav, file_samples)
        subprocess.run([lame, "--quiet", "--cbr", "-b", "64", "-m", "m", "--noreplaygain", "--resample", "44.1", wav,
                        out], check=True)
    print("written", os.path.relpath(out, os.getcwd()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
