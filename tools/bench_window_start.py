#!/usr/bin/env python3
"""The window's start: from exec to the game screen in a real window, against a bare SDL window.

Starts a virtual X display (Xvfb) and, pair after pair (who goes first changes every pair, so a busy
machine slows both alike), starts

- the game on a new game (nothing in its data folder but what one earlier start left in its cache folder,
  the rasters and fontconfig's answers, as every start after the first has) with --verbose, until it writes that a frame it presented shows the game screen
  (its mining area visible, as a headless script's `wait-until screens:gameContent` sees it); then it is
  ended (SIGTERM, by its id);
- delvora_bare_frame --window: the same kind of window and renderer, one frame presented, then it ends.

It prints the medians of the game's time to its game screen, of the bare window's whole run and their
ratio, and the audio's opening as the game reports it (after the game screen, on a thread of its own).
The machine's own audio is used; SDL_AUDIODRIVER=dummy or =alsa on the command line chooses another.

    tools/bench_window_start.py                      # 15 pairs, binaries from build/bench
    tools/bench_window_start.py --pairs 5 --build build/release
    tools/bench_window_start.py --game OTHER/delvora # another build of the game (an older one, to compare)

Needs Xvfb (Debian: apt-get install xvfb). Every process it starts it ends itself, by its id.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

# The same window helpers as the idle tool's: a free Xvfb display, and ending what this tool started.
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_idle_cpu import start_display, stop  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
GAME_SCREEN = "delvora: the game screen is shown"
AUDIO_OPEN = re.compile(r"audio: open on the (\S+) driver after (\d+) ms")


def game_run(game, data, env, wait_audio):
    """Milliseconds from exec to the game screen; with wait_audio, also the audio's report (driver, ms)."""
    began = time.monotonic()
    proc = subprocess.Popen([game, "--verbose", "--app-dir", ROOT, "--data-dir", data], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    to_screen, audio = None, None
    deadline = began + 30
    try:
        for line in proc.stdout:
            if to_screen is None and GAME_SCREEN in line:
                to_screen = (time.monotonic() - began) * 1000
                if not wait_audio:
                    break
            if (m := AUDIO_OPEN.search(line)):
                audio = (m.group(1), int(m.group(2)))
                break
            if time.monotonic() > deadline:
                break
    finally:
        stop(proc)
    if to_screen is None:
        sys.exit(f"bench_window_start: {game} never showed its game screen")
    return to_screen, audio


def bare_run(bare, env):
    began = time.monotonic()
    subprocess.run([bare, "--window", "0.001"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   check=True)
    return (time.monotonic() - began) * 1000


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"))
    parser.add_argument("--game", help="the game's binary (default: BUILD/delvora)")
    parser.add_argument("--pairs", type=int, default=15)
    args = parser.parse_args()
    game = args.game or os.path.join(args.build, "delvora")
    bare = os.path.join(args.build, "delvora_bare_frame")
    for f in (game, bare):
        if not os.access(f, os.X_OK):
            sys.exit(f"bench_window_start: no {f} (cmake --preset bench && cmake --build --preset bench)")
    xvfb, display = start_display()
    work = tempfile.mkdtemp(prefix="delvora-window-start-")
    try:
        env = dict(os.environ, DISPLAY=display)
        env.pop("WAYLAND_DISPLAY", None)
        # What one earlier start left in the cache folder, and the audio's report from it.
        warm = os.path.join(work, "warm")
        _, audio = game_run(game, warm, env, wait_audio=True)
        games, bares = [], []
        for i in range(args.pairs + 1):
            data = os.path.join(work, f"run{i}")
            shutil.copytree(os.path.join(warm, "rasters"), os.path.join(data, "rasters"))
            shutil.copy(os.path.join(warm, "fonts.txt"), data)
            if i % 2 == 0:
                bares.append(bare_run(bare, env))
            games.append(game_run(game, data, env, wait_audio=False)[0])
            if i % 2 == 1:
                bares.append(bare_run(bare, env))
            shutil.rmtree(data)
        # The first pair fills the file cache; it is not counted.
        games, bares = games[1:], bares[1:]
        g, b = statistics.median(games), statistics.median(bares)
        print(f"load average {' '.join(f'{x:.2f}' for x in os.getloadavg())}")
        print(f"game, exec to its game screen      {g:7.1f} ms (median of {len(games)})")
        print(f"bare window, exec to one frame     {b:7.1f} ms")
        print(f"ratio                              {g / b:7.2f} x")
        if audio:
            print(f"the audio opened on the {audio[0]} driver in {audio[1]} ms, after the game screen")
        else:
            print("the game reported no audio opening (an older build, or no output at all)")
    finally:
        shutil.rmtree(work, ignore_errors=True)
        stop(xvfb)


if __name__ == "__main__":
    main()
