#!/usr/bin/env python3
"""CPU time of the idle game screen in a real window, against a loop that draws 60 frames a second.

Starts a virtual X display (Xvfb), opens the game's window on it with a returning player's save (the game
screen with no alert over it), leaves it alone (no input, and no video ready: the stand-in ad networks get
no fill, so only the game's timers run) and reads the CPU time of the process and all its threads over the
measured span. The floor is
delvora_bare_frame --window: the same kind of window and renderer, drawing a full-screen texture 60 times
a second. The game draws only what changes, so the ratio should stay far below 1 (the target is 5%).

The game is measured twice: with the audio driver SDL picks on this machine, and with
SDL_AUDIODRIVER=dummy (no sound device: the mixer's thread still runs).

    tools/bench_idle_cpu.py                   # 60 s each, binaries from build/bench
    tools/bench_idle_cpu.py --seconds 10      # a quick run
    tools/bench_idle_cpu.py --build build/dev --first-start
    tools/bench_idle_cpu.py --seconds 10 --video-ready   # also with a rewarded video ready
    tools/bench_idle_cpu.py --size 1920x1080  # a phone's screen (the game runs as on Android)
    tools/bench_idle_cpu.py --renderer software          # SDL_RENDER_DRIVER for the game and the floor

Each program's memory at the end of its span is printed too, by kind of mapping (mapped files: the
program and its libraries; heap and private memory; shared memory: the window's picture), resident (RSS)
and proportional (PSS), and the game's RSS against the floor's (the same window, of the same size and
renderer, with nothing of the game in it).

Needs Xvfb (Debian: apt-get install xvfb). Every process it starts it ends itself, by its id.
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

# The running tool's name, for its messages (the window-start tool shares these helpers).
TOOL = os.path.splitext(os.path.basename(sys.argv[0]))[0]

# Every stand-in network answers its loads with no ad, as on a device that gets no fill.
NO_FILL = "admob=failing,chartboost=failing,amazon=failing"
# Seconds after the start by which the stand-in has a rewarded video ready, with its build settings.
VIDEO_READY_AFTER = 16
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_by_thread(pid):
    """CPU time (user and system) of each thread the process has now, in seconds, by thread id; None
    when the process is gone."""
    threads = {}
    try:
        tids = os.listdir(f"/proc/{pid}/task")
    except FileNotFoundError:
        return None
    for tid in tids:
        try:
            with open(f"/proc/{pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{pid}/task/{tid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            ticks = (int(fields[11]) + int(fields[12])) / TICKS
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    seconds = int(f.read().split()[0]) / 1e9  # nanoseconds on the CPU
            except FileNotFoundError:
                seconds = ticks  # kernels without schedstat: 10 ms steps
            threads[tid] = (name, seconds)
        except (FileNotFoundError, ProcessLookupError):
            pass  # a thread that ended just now
    return threads


def spent(before, after):
    """CPU seconds between two readings, in total and by thread name (threads of one name together)."""
    by_name = {}
    for tid, (name, seconds) in after.items():
        earlier = before.get(tid, (name, 0.0))[1]
        # Numbered worker threads ("llvmpipe-3") count as one kind.
        kind = name.rstrip("0123456789").rstrip("-:$") or name
        by_name[kind] = by_name.get(kind, 0.0) + seconds - earlier
    return sum(by_name.values()), by_name


def stop(proc, grace=5):
    """Ends a process this tool started: SIGTERM (the game saves and closes), then SIGKILL."""
    if proc.poll() is not None:
        return
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def memory_kb(pid):
    """The process's memory now, in kilobytes, from /proc/PID/smaps: `rss` (resident) and `pss` (resident,
    each page shared with other processes counted as its share), and the resident part of each kind of
    mapping: `files` (the program and its libraries, fonts and other mapped files), `anonymous` (the heap
    and other private memory: pictures, sounds, caches) and `shared` (shared memory: the window's picture
    as the display server reads it). Empty when the process is gone."""
    totals = {"rss": 0, "pss": 0, "files": 0, "anonymous": 0, "shared": 0}
    kind = None
    try:
        with open(f"/proc/{pid}/smaps") as f:
            for line in f:
                head = line.split(None, 6)
                if not head[0].endswith(":"):
                    # A mapping's first line: address range, permissions, offset, device, inode, path.
                    path = head[5].strip() if len(head) > 5 else ""
                    if path.startswith("/SYSV") or path.startswith("/dev/shm") or path.startswith("/memfd:"):
                        kind = "shared"
                    elif path.startswith("/"):
                        kind = "files"
                    else:
                        kind = "anonymous"  # [heap], [stack], unnamed mappings
                elif head[0] == "Rss:":
                    totals["rss"] += int(head[1])
                    totals[kind] += int(head[1])
                elif head[0] == "Pss:":
                    totals["pss"] += int(head[1])
    except (FileNotFoundError, ProcessLookupError):
        return {}
    return totals


def start_display(width=1280, height=800):
    """Starts Xvfb on a free display number; returns (process, ':N')."""
    if not shutil.which("Xvfb"):
        sys.exit(f"{TOOL}: Xvfb is not installed (Debian: apt-get install xvfb)")
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as r:
        while not number.endswith(b"\n"):
            chunk = r.read(1)
            if not chunk:
                stop(proc)
                sys.exit(f"{TOOL}: Xvfb did not start")
            number += chunk
    return proc, ":" + number.decode().strip()


def measure(name, cmd, env, settle, seconds):
    """Starts `cmd`, waits `settle` s for it to come to rest, then returns its CPU seconds over `seconds`."""
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    try:
        time.sleep(settle)
        before = cpu_by_thread(proc.pid)
        time.sleep(seconds)
        after = cpu_by_thread(proc.pid)
        memory = memory_kb(proc.pid)
        if proc.poll() is not None or before is None or after is None:
            out = proc.stdout.read() if proc.stdout else ""
            sys.exit(f"bench_idle_cpu: {name} ended early (exit {proc.returncode}):\n{out[-2000:]}")
    finally:
        stop(proc)
    output = proc.stdout.read() if proc.stdout else ""
    return spent(before, after) + (output, memory)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--seconds", type=float, default=60, help="length of each measured span (60)")
    parser.add_argument("--settle", type=float, default=5,
                        help="seconds each program runs before the span starts: start-up, fade-in (5)")
    parser.add_argument("--build", default=os.path.join(ROOT, "build", "bench"),
                        help="folder holding delvora and delvora_bare_frame (build/bench)")
    parser.add_argument("--first-start", action="store_true",
                        help="measure a new game, with the welcome alert over the game screen")
    parser.add_argument("--ads", default=NO_FILL,
                        help=f"the game's --ads settings for the idle runs (default: {NO_FILL}, no video ever ready)")
    parser.add_argument("--video-ready", action="store_true",
                        help="measure once more with the stand-in networks filling, so a rewarded video is "
                        "ready and the Diamonds button's sparkle loops")
    parser.add_argument("--size", default="960x600",
                        help="window size in points, WxH (960x600); any other size runs the game as on a phone")
    parser.add_argument("--renderer", default=None,
                        help="SDL_RENDER_DRIVER for the game and the floor (default: what SDL picks, "
                        "opengl under Xvfb where Mesa is installed)")
    args = parser.parse_args()
    try:
        width, height = (int(v) for v in args.size.lower().split("x"))
        if width <= 0 or height <= 0:
            raise ValueError
    except ValueError:
        parser.error("--size must be WxH, e.g. 1920x1080")
    if args.seconds <= 0 or args.settle < 0:
        parser.error("--seconds must be above 0 and --settle at least 0")
    game = os.path.join(args.build, "delvora")
    bare = os.path.join(args.build, "delvora_bare_frame")
    for binary in (game, bare):
        if not os.access(binary, os.X_OK):
            sys.exit(f"bench_idle_cpu: no {binary} (build it: cmake --preset bench && cmake --build --preset bench)")

    xvfb, display = start_display(max(1280, width + 80), max(800, height + 120))
    work = tempfile.mkdtemp(prefix="delvora-idle-")
    try:
        base_env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11")
        base_env.pop("SDL_AUDIODRIVER", None)
        if args.renderer:
            base_env["SDL_RENDER_DRIVER"] = args.renderer
        size_flags = [] if (width, height) == (960, 600) else ["--screen", f"{width}x{height}", "--device", "android"]

        def game_run(label, extra_env, ads, settle):
            data = os.path.join(work, label)
            os.makedirs(data)
            if not args.first_start:
                # A returning player: the save the game reads at start says the first rock was mined.
                subprocess.run([game, "--headless", "--script", "-", "--app-dir", ROOT, "--data-dir", data] + size_flags,
                               input="game maxLevelEnabled 1\nsave\n", text=True, check=True,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            cmd = [game, "--app-dir", ROOT, "--data-dir", data, "--ads", ads] + size_flags
            # The window's place and the log of this run stay in its own folder: a place kept by another
            # run (of another size) would open the window at that size.
            own = {"XDG_CONFIG_HOME": data, "XDG_STATE_HOME": data}
            return measure(label, cmd, dict(base_env, **own, **extra_env), settle, args.seconds)

        floor = measure("the 60 fps loop", [bare, "--window", str(args.settle + args.seconds + 30), f"{width}x{height}"],
                        base_env, args.settle, args.seconds)
        idle = game_run("game", {}, args.ads, args.settle)
        idle_dummy = game_run("game-dummy-audio", {"SDL_AUDIODRIVER": "dummy"}, args.ads, args.settle)
        ready = None
        if args.video_ready:
            # With fill, the first video is cached on the ad caches' first round, some 13 s after the start.
            ready = game_run("game-video-ready", {}, "chartboost=present", max(args.settle, VIDEO_READY_AFTER))
    finally:
        stop(xvfb)
        shutil.rmtree(work, ignore_errors=True)

    span = args.seconds
    load = os.getloadavg()
    print(f"CPU time over {span:g} s on display {display}, window {width}x{height}, renderer "
          f"{args.renderer or 'SDL default'} (process and all its threads; load average {load[0]:.1f}):")
    rows = [("loop drawing 60 frames a second (floor)", floor),
            ("idle game screen, SDL's own audio driver", idle),
            ("idle game screen, SDL_AUDIODRIVER=dummy", idle_dummy)]
    if ready:
        rows.append(("game screen with a video ready (sparkle loops)", ready))
    for label, (cpu, threads, _, memory) in rows:
        print(f"  {label:<44} {cpu * 1000:9.1f} ms  ({cpu / span * 100:6.3f} % of a core)  "
              f"{memory.get('rss', 0) / 1024:6.1f} MB resident")
        busy = sorted(threads.items(), key=lambda kv: -kv[1])
        print("      by thread: " + ", ".join(f"{name} {sec * 1000:.1f} ms" for name, sec in busy if sec > 0.0005))
    frames = floor[2].split()
    if len(frames) >= 2 and frames[1] == "frames" and frames[0].isdigit():
        # The loop counts from its own start, settling included.
        print(f"  the floor drew {int(frames[0])} frames, about {int(frames[0]) / (args.settle + span):.0f} a second")
    if floor[0] <= 0:
        sys.exit("bench_idle_cpu: the floor used no CPU time; cannot form a ratio")
    print("ratios (same run, target <= 5%):")
    print(f"  idle game screen vs 60 fps loop                    {idle[0] / floor[0] * 100:7.2f} %")
    print(f"  idle game screen (dummy audio) vs 60 fps loop      {idle_dummy[0] / floor[0] * 100:7.2f} %")
    if ready:
        print(f"  (not idle) a video ready vs 60 fps loop            {ready[0] / floor[0] * 100:7.2f} %")
        print(f"  a video ready, % of a core (target <= 2)           {ready[0] / span * 100:7.2f} %")
    game_memory, floor_memory = idle[3], floor[3]
    if floor_memory.get("rss", 0) > 0 and game_memory:
        def mb(memory, key):
            return memory.get(key, 0) / 1024
        print("memory at the end of the span, MB (game window, SDL's own audio driver | bare loop):")
        for key, label in (("files", "program, libraries, fonts (mapped files)"),
                           ("anonymous", "heap and private memory"),
                           ("shared", "shared memory (the window's picture)"),
                           ("rss", "resident (RSS)"), ("pss", "proportional (PSS)")):
            print(f"  {label:<44} {mb(game_memory, key):7.1f} | {mb(floor_memory, key):7.1f}")
        print(f"memory (same run, target <= 1.3x): game window {mb(game_memory, 'rss'):.1f} MB vs bare loop "
              f"{mb(floor_memory, 'rss'):.1f} MB resident = {game_memory['rss'] / floor_memory['rss']:.2f}x "
              f"(PSS {game_memory['pss'] / max(1, floor_memory['pss']):.2f}x)")


if __name__ == "__main__":
    main()
