#!/usr/bin/env python3
"""Synthesises Delvora's sound effects and encodes them to MP3.

Usage: python3 tools/gen_sounds.py [--root DIR] [--wav DIR] [--list]   (DIR: the repository;
       default: the one this script is in)

Writes, from a table of parameters below, one sound per row:

  sounds/hit/hit_1.mp3, hit_2.mp3, hit_3.mp3   three pick strikes on stone (group "hit", 0.2)
  sounds/coins/coin_1.mp3                      a bright two-note coin chime (group "coin", 0.2)
  sounds/diamonds/diamond_1.mp3                a rising diamond sparkle (group "diamond", 1)
  sounds/utils/click.mp3                       a soft button click (group "utils", 0.6)
  sounds/pickaxe/success.mp3                   a rising fanfare for a better pickaxe ("diamonds", 1)
  sounds/pickaxe/fail.mp3                      a dull falling pair for a rejected one ("diamonds", 1)

Every sound is drawn at 44.1 kHz mono from sine partials, filtered noise and envelopes, scaled
to its peak level (always below full scale, so nothing clips), faded to silence over its last
quarter (150 ms at most), written as a 16-bit WAV and encoded with `lame` (Debian package "lame") at a
constant 128 kbit/s. The noise comes from a random source seeded by the sound's name, so a re-run
writes the same samples.

The two groups played at 0.2 (hits, coins) are made loud at the source; the sounds heard at full
group volume sit lower, so that a found diamond or a craft stands out from the mining without
being harsh.

Options: --wav DIR also keeps the WAV files there; --list prints each sound's length, peak and
RMS level (dBFS) as synthesised, without encoding.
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

RATE = 44100
FADE_MS = 150  # the longest closing fade: every sound ends in silence


# ---- building blocks ----------------------------------------------------------------------------

def samples(seconds):
    return [0.0] * int(round(seconds * RATE))


def add_partial(buf, start, freq, amp, decay, attack=0.002, glide=0.0, length=None):
    """A sine partial from `start` s: a linear attack, then exp(-t/decay). `glide` bends the
    pitch by that many octaves per second (negative falls)."""
    first = int(start * RATE)
    end = len(buf) if length is None else min(len(buf), first + int(length * RATE))
    phase = 0.0
    for i in range(first, end):
        t = (i - first) / RATE
        f = freq * (2.0 ** (glide * t))
        phase += 2 * math.pi * f / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / decay)
        if env < 1e-5 and t > attack:
            break
        buf[i] += amp * env * math.sin(phase)


class Biquad:
    """RBJ band-pass (constant peak gain) and low-pass filters."""

    def __init__(self, kind, freq, q):
        w = 2 * math.pi * freq / RATE
        alpha = math.sin(w) / (2 * q)
        cw = math.cos(w)
        if kind == "band":
            b = [alpha, 0.0, -alpha]
        else:  # low
            b = [(1 - cw) / 2, 1 - cw, (1 - cw) / 2]
        a0 = 1 + alpha
        self.b = [x / a0 for x in b]
        self.a = [-2 * cw / a0, (1 - alpha) / a0]
        self.x1 = self.x2 = self.y1 = self.y2 = 0.0

    def __call__(self, x):
        y = self.b[0] * x + self.b[1] * self.x1 + self.b[2] * self.x2 - self.a[0] * self.y1 - self.a[1] * self.y2
        self.x2, self.x1 = self.x1, x
        self.y2, self.y1 = self.y1, y
        return y


def add_noise(buf, rng, start, amp, decay, kind, freq, q=1.0, attack=0.0005):
    """A burst of filtered white noise from `start` s, decaying as exp(-t/decay)."""
    filt = Biquad(kind, freq, q)
    first = int(start * RATE)
    for i in range(first, len(buf)):
        t = (i - first) / RATE
        env = min(1.0, t / attack) if attack > 0 else 1.0
        env *= math.exp(-t / decay)
        y = filt(rng.uniform(-1.0, 1.0))
        if env < 1e-5 and t > attack:
            break
        buf[i] += amp * env * y


def add_tone(buf, start, freq, amp, length, harmonics, attack=0.01, release=0.08, glide=0.0):
    """A held note with a few harmonics (amplitudes relative to the fundamental), a linear attack
    and a release at its end."""
    first = int(start * RATE)
    n = min(len(buf) - first, int((length + release) * RATE))
    phase = 0.0
    for k in range(n):
        t = k / RATE
        f = freq * (2.0 ** (glide * t))
        phase += 2 * math.pi * f / RATE
        if t < attack:
            env = t / attack
        elif t < length:
            env = 1.0 - 0.25 * (t - attack) / max(1e-9, length - attack)  # a slight sag while held
        else:
            env = 0.75 * max(0.0, 1.0 - (t - length) / release)
        s = 0.0
        for h, ha in enumerate(harmonics, start=1):
            s += ha * math.sin(h * phase)
        buf[first + k] += amp * env * s


def finish(buf, peak_db):
    """Scales to the peak level and closes the last quarter (at most FADE_MS) with a cosine fade,
    so whatever still rings dies away to silence."""
    peak = max(abs(x) for x in buf) or 1.0
    gain = (10 ** (peak_db / 20)) / peak
    n = len(buf)
    fade = min(int(FADE_MS * RATE / 1000), n // 4)
    for i in range(n):
        g = gain
        if i >= n - fade:
            g *= 0.5 + 0.5 * math.cos(math.pi * (i - (n - fade)) / fade)
        buf[i] *= g
    return buf


# ---- the sounds ---------------------------------------------------------------------------------

def pick_strike(rng, p):
    """Steel on stone: a bright, fast-decaying clink of inharmonic partials over a short crack of
    band-passed noise and the low thud of the rock's body."""
    buf = samples(p["length"])
    for ratio, amp, decay in ((1.0, 0.5, 0.045), (2.76, 0.3, 0.03), (5.4, 0.18, 0.018)):
        add_partial(buf, 0.0, p["clink"] * ratio, amp, decay * p["ring"])
    add_noise(buf, rng, 0.0, p["crack"], 0.012, "band", p["grit"], q=0.9)
    add_noise(buf, rng, 0.0, 0.35, 0.05, "low", 900, q=0.7)
    add_partial(buf, 0.0, p["thud"], 0.6, 0.06, attack=0.003, glide=-1.5)
    # A few chips of stone falling off after the strike.
    for k in range(p["chips"]):
        at = 0.03 + rng.uniform(0.0, p["length"] - 0.12)
        add_noise(buf, rng, at, 0.12, 0.006, "band", rng.uniform(2500, 5000), q=2.0)
    return finish(buf, -1.5)


def coin(rng, p):
    """Two bell-like notes a fourth apart, the second held longer: the classic coin pick-up."""
    buf = samples(0.55)
    for start, freq, decay in ((0.0, 987.77, 0.06), (0.07, 1318.51, 0.16)):
        add_partial(buf, start, freq, 0.6, decay, attack=0.001)
        add_partial(buf, start, freq * 2.0, 0.18, decay * 0.6, attack=0.001)
        add_partial(buf, start, freq * 3.01, 0.08, decay * 0.4, attack=0.001)
    add_noise(buf, rng, 0.0, 0.05, 0.004, "band", 6000, q=1.5)
    return finish(buf, -1.5)


def diamond(rng, p):
    """A glittering upward arpeggio of high pings with a soft shimmer under it."""
    buf = samples(1.1)
    notes = (1567.98, 2093.0, 2637.02, 3135.96, 4186.01)
    for k, freq in enumerate(notes):
        start = k * 0.06
        add_partial(buf, start, freq, 0.45, 0.18, attack=0.002)
        add_partial(buf, start, freq * 2.0, 0.08, 0.08, attack=0.002)
    # Glints: tiny random pings above the arpeggio.
    for _ in range(14):
        at = rng.uniform(0.05, 0.8)
        add_partial(buf, at, rng.uniform(5000, 8000), 0.06, 0.025, attack=0.001)
    add_noise(buf, rng, 0.0, 0.04, 0.35, "band", 9000, q=1.2, attack=0.05)
    return finish(buf, -5.0)


def click(rng, p):
    """A soft tick: a few milliseconds of dull noise and a short, low ping."""
    buf = samples(0.07)
    add_noise(buf, rng, 0.0, 0.6, 0.003, "band", 2200, q=1.2)
    add_partial(buf, 0.0, 1200, 0.5, 0.012, attack=0.0008)
    add_partial(buf, 0.0, 600, 0.3, 0.015, attack=0.0008)
    return finish(buf, -6.0)


def success(rng, p):
    """Four notes rising over a major chord, the last one held and ringing."""
    buf = samples(1.4)
    brass = (1.0, 0.5, 0.3, 0.15, 0.08)
    notes = ((0.0, 523.25, 0.11), (0.12, 659.25, 0.11), (0.24, 783.99, 0.11), (0.36, 1046.5, 0.55))
    for start, freq, length in notes:
        add_tone(buf, start, freq, 0.32, length, brass, attack=0.012, release=0.25)
    # A sparkle on the last note.
    for k, freq in enumerate((2093.0, 2637.02, 3135.96)):
        add_partial(buf, 0.38 + k * 0.05, freq, 0.08, 0.2, attack=0.002)
    return finish(buf, -4.0)


def fail(rng, p):
    """Two muffled notes falling a tritone, the second sagging in pitch: a soft 'oh no'."""
    buf = samples(0.9)
    soft = (1.0, 0.35, 0.12)
    add_tone(buf, 0.0, 311.13, 0.4, 0.16, soft, attack=0.015, release=0.06)
    add_tone(buf, 0.22, 220.0, 0.4, 0.38, soft, attack=0.02, release=0.2, glide=-0.35)
    low = Biquad("low", 1400, 0.7)
    buf = [low(x) for x in buf]
    return finish(buf, -10.0)


HITS = [
    # clink: the pick's ring (Hz); ring: decay factor; thud: the rock's body (Hz); grit: the crack's
    # band (Hz); crack: its level; chips: small falling pieces; length in seconds
    {"clink": 2350, "ring": 1.0, "thud": 150, "grit": 3200, "crack": 0.9, "chips": 2, "length": 0.3},
    {"clink": 2780, "ring": 0.8, "thud": 125, "grit": 2600, "crack": 1.1, "chips": 3, "length": 0.32},
    {"clink": 1980, "ring": 1.25, "thud": 175, "grit": 3900, "crack": 0.8, "chips": 1, "length": 0.28},
]

SOUNDS = [
    ("sounds/hit/hit_1.mp3", pick_strike, HITS[0]),
    ("sounds/hit/hit_2.mp3", pick_strike, HITS[1]),
    ("sounds/hit/hit_3.mp3", pick_strike, HITS[2]),
    ("sounds/coins/coin_1.mp3", coin, {}),
    ("sounds/diamonds/diamond_1.mp3", diamond, {}),
    ("sounds/utils/click.mp3", click, {}),
    ("sounds/pickaxe/success.mp3", success, {}),
    ("sounds/pickaxe/fail.mp3", fail, {}),
]


# ---- output -------------------------------------------------------------------------------------

def db(v):
    return 20 * math.log10(v) if v > 0 else float("-inf")


def measure(buf):
    peak = max(abs(x) for x in buf)
    rms = math.sqrt(sum(x * x for x in buf) / len(buf))
    return len(buf) / RATE, db(peak), db(rms)


def write_wav(path, buf):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, x)) * 32767))) for x in buf))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--root", default=os.path.dirname(here), help="the repository (default: this one)")
    ap.add_argument("--wav", help="also keep the WAV files in this folder")
    ap.add_argument("--list", action="store_true", help="print length, peak and RMS; write nothing")
    args = ap.parse_args()

    lame = shutil.which("lame")
    if not args.list and not lame:
        sys.exit("gen_sounds: needs lame (apt-get install lame)")
    with tempfile.TemporaryDirectory() as tmp:
        for rel, make, params in SOUNDS:
            rng = random.Random(rel)
            buf = make(rng, params)
            seconds, peak, rms = measure(buf)
            print("%-32s %5.3f s  peak %6.1f dBFS  RMS %6.1f dBFS" % (rel, seconds, peak, rms))
            if args.list:
                continue
            name = os.path.basename(rel).replace(".mp3", ".wav")
            wav = os.path.join(args.wav or tmp, name)
            if args.wav:
                os.makedirs(args.wav, exist_ok=True)
            write_wav(wav, buf)
            out = os.path.join(args.root, rel)
            os.makedirs(os.path.dirname(out), exist_ok=True)
            # Constant bit rate, no ID3 tag: the same input gives the same bytes.
            subprocess.run([lame, "--quiet", "--cbr", "-b", "128", "-m", "m", "--noreplaygain", wav, out],
                           check=True)


if __name__ == "__main__":
    main()
