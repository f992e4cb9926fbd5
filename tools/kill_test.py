#!/usr/bin/env python3
"""Kill test of the save file.

Runs the game headless again and again with a script that saves in a tight loop, each save with a new
marker in `taps`, and kills it with SIGKILL at a random moment. After every kill the next run must load the
save (no unreadable file, no load failure on its console) and find a marker no older than the last save
that completed before the kill. A save has completed when the game has written the documents folder to
its console, which it does only after the file is in place.

    tools/kill_test.py --binary build/dev/delvora --kills 500
"""

import argparse
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CALIBRATION_SAVES = 300  # the latest kill moment is the time these take, measured once
SAVES_PER_RUN = 30000  # far more than a run reaches before its kill, however the machine's speed varies
RUN_SPAN = 1_000_000  # markers of run k are k * RUN_SPAN + 1, + 2, ...


def write_script(path, base, saves=SAVES_PER_RUN):
    with open(path, "w") as f:
        f.write("dump\n")
        f.write("".join(f"game taps {base + i}\nsave\n" for i in range(1, saves + 1)))


def first_json(text):
    """The first complete JSON document of the text, or None."""
    try:
        value, _ = json.JSONDecoder().raw_decode(text.lstrip())
        return value
    except ValueError:
        return None


def run_game(binary, args, data_dir, script, delay):
    """Runs the game until the script ends or `delay` seconds pass (then SIGKILL); returns its outputs."""
    # --verbose: the folder line after each save is a debug line, shown on standard error only then.
    cmd = [binary, "--headless", "--script", script, "--data-dir", data_dir, "--device-id", "kill-test-device",
           "--verbose"]
    cmd += args
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    killed = False
    try:
        out, err = proc.communicate(timeout=delay)
    except subprocess.TimeoutExpired:
        proc.send_signal(signal.SIGKILL)
        killed = True
        out, err = proc.communicate()
    return out.decode("utf-8", "replace"), err.decode("utf-8", "replace"), killed, proc.returncode


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the delvora program")
    parser.add_argument("--kills", type=int, default=500)
    parser.add_argument("--seed", type=int, default=None, help="seed of the kill moments")
    parser.add_argument("--max-delay-ms", type=float, default=None,
                        help="latest kill moment after the start (default: measured from one full run)")
    parser.add_argument("--dir", default=None, help="folder for the saves (a fresh temporary one otherwise)")
    parser.add_argument("--keep", action="store_true", help="keep the folder afterwards")
    parser.add_argument("--quiet", action="store_true")
    a = parser.parse_args()

    rng = random.Random(a.seed)
    work = a.dir or tempfile.mkdtemp(prefix="delvora_kill_", dir=os.environ.get("DELVORA_KILL_DIR"))
    data_dir = os.path.join(work, "data")
    os.makedirs(data_dir, exist_ok=True)
    save_line = os.path.join(data_dir, "")  # the documents folder as the game writes it after a save
    save_file = os.path.join(data_dir, "delvora.dat")
    script = os.path.join(work, "run.script")

    # The latest kill moment: the start-up and a few hundred saves.
    max_delay = a.max_delay_ms / 1000 if a.max_delay_ms else None
    if max_delay is None:
        write_script(script, 0, CALIBRATION_SAVES)
        t0 = time.monotonic()
        out, err, _, code = run_game(a.binary, [], data_dir, script, 600)
        max_delay = time.monotonic() - t0
        if code != 0:
            print(f"kill_test: a run without kill failed (exit {code}):\n{err[-2000:]}", file=sys.stderr)
            return 1
        os.remove(save_file)

    allowed = {0}  # markers the save file may hold now; 0: no save yet (a new game)
    in_flight = None  # the marker of the save that was running at the last kill
    stats = {"kills": 0, "saves_completed": 0, "kills_before_any_save": 0, "in_flight_saves_landed": 0}
    t_start = time.monotonic()
    for k in range(1, a.kills + 2):
        last = k == a.kills + 1  # one more run that only checks the file of the last kill
        base = k * RUN_SPAN
        if last:
            with open(script, "w") as f:
                f.write("dump\n")
        else:
            write_script(script, base)
        delay = 600 if last else rng.uniform(0, max_delay)
        out, err, killed, code = run_game(a.binary, [], data_dir, script, delay)
        problems = []
        dump = first_json(out)
        loaded = None
        if dump is not None:
            loaded = dump["game"]["taps"]
            if loaded not in allowed:
                problems.append(f"loaded taps {loaded}, expected one of {sorted(allowed)}")
            if loaded == in_flight:
                stats["in_flight_saves_landed"] += 1
            for line in dump["console"]:
                if line.startswith("GameData.load"):
                    problems.append(f"load failed: {line}")
        elif last or not killed:
            problems.append("no dump")
        if os.path.exists(save_file + ".unreadable"):
            problems.append("an unreadable save file was found")
        if not killed and not last:
            problems.append(f"the run ended before the kill (exit {code}); raise SAVES_PER_RUN")
        completed = sum(1 for line in err.splitlines() if line.removeprefix("DEBUG: ") == save_line)
        if dump is None and completed > 0:
            problems.append("saves completed without the dump")
        if problems:
            print(f"kill_test: run {k}: " + "; ".join(problems), file=sys.stderr)
            return 1
        if last:
            break
        stats["kills"] += 1
        stats["saves_completed"] += completed
        if dump is None:
            # Killed before the script began: nothing was saved, the file is as it was.
            in_flight = None
        elif completed == 0:
            stats["kills_before_any_save"] += 1
            allowed = {loaded, base + 1}
            in_flight = base + 1
        else:
            allowed = {base + completed, base + completed + 1}
            in_flight = base + completed + 1
        if not a.quiet and k % 50 == 0:
            print(f"kill_test: {k} kills, {stats['saves_completed']} saves completed", file=sys.stderr)
    elapsed = time.monotonic() - t_start
    stats["seconds"] = round(elapsed, 1)
    stats["max_delay_ms"] = round(max_delay * 1000, 1)
    print(json.dumps(stats))
    if not a.keep and not a.dir:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
