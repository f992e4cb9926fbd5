#!/usr/bin/env python3
"""Charts of a balance run: reads the STRATEGY.csv files and summary.json that delvora_balance wrote
into a folder and draws PNG charts beside them (or into --out):

  rocks.png     the time each rock is reached, every strategy on one chart (log time)
  coins.png     coins a second against the price of the cheapest next upgrade, per strategy
  diamonds.png  diamonds in and out over time, per strategy
  power.png     the pickaxe's power against the difficulty of the rock to clear, per strategy

--tables prints the report's tables (time to each trophy, the walls) as Markdown.
Needs python3-matplotlib (apt-get install python3-matplotlib).
"""
import argparse
import csv
import json
import math
import os
import sys

TROPHY_ROCKS = [64, 128, 192, 256, 320]
# Seconds and the label a reader takes in at a glance.
TIME_TICKS = [(1, "1 s"), (10, "10 s"), (60, "1 min"), (600, "10 min"), (3600, "1 h"), (6 * 3600, "6 h"),
              (86400, "1 d"), (10 * 86400, "10 d"), (100 * 86400, "100 d")]


def duration(seconds):
    if seconds is None:
        return "not reached"
    if seconds < 120:
        return f"{seconds:.0f} s"
    if seconds < 7200:
        return f"{seconds / 60:.1f} min"
    if seconds < 172800:
        return f"{seconds / 3600:.1f} h"
    return f"{seconds / 86400:.1f} d"


def read_rows(path):
    rows = []
    with open(path, newline="") as f:
        for row in csv.DictReader(f):
            rows.append(row)
    return rows


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return math.nan


def time_axis(ax, axis="x", top=None):
    ticks = [t for t, _ in TIME_TICKS if top is None or t <= top * 1.5]
    labels = [label for t, label in TIME_TICKS if t in ticks]
    if axis == "x":
        ax.set_xscale("log")
        ax.set_xticks(ticks)
        ax.set_xticklabels(labels)
    else:
        ax.set_yscale("log")
        ax.set_yticks(ticks)
        ax.set_yticklabels(labels)


def chart_rocks(plt, summaries, out):
    fig, ax = plt.subplots(figsize=(11, 6.5))
    top = 1
    for s in summaries:
        reached = {int(k): v for k, v in s["reached_s"].items() if int(k) <= 320}
        rocks = sorted(r for r in reached if reached[r] > 0)
        if not rocks:
            continue
        times = [reached[r] for r in rocks]
        top = max(top, max(times), s["seconds"])
        label = f'{s["strategy"]} ({s["rocks_cleared"]} cleared)'
        ax.step(rocks, times, where="post", label=label, linewidth=1.6)
    for rock in TROPHY_ROCKS:
        ax.axvline(rock, color="#bbbbbb", linewidth=0.8, linestyle=":")
    ax.set_xlim(1, 321)
    ax.set_ylim(0.5, top * 2)
    time_axis(ax, "y", top)
    ax.set_xlabel("rock reached (dotted: the trophy rocks 64, 128, 192, 256, 320)")
    ax.set_ylabel("virtual time played")
    ax.set_title("Time to reach each rock, per strategy")
    ax.grid(True, which="major", alpha=0.3)
    ax.legend(fontsize=8, loc="lower right")
    fig.tight_layout()
    fig.savefig(out, dpi=110)
    plt.close(fig)


def grid(plt, count):
    cols = 3 if count > 4 else 2 if count > 1 else 1
    rows = math.ceil(count / cols)
    fig, axes = plt.subplots(rows, cols, figsize=(5.2 * cols, 3.6 * rows), squeeze=False)
    flat = [a for line in axes for a in line]
    for a in flat[count:]:
        a.set_visible(False)
    return fig, flat


def progressing(summaries, rows_by_strategy):
    # Strategies that reached at least one rock after the first: the others draw flat lines.
    return [s for s in summaries if s["rocks_cleared"] > 1 and s["strategy"] in rows_by_strategy]


def chart_coins(plt, summaries, rows_by_strategy, out):
    shown = progressing(summaries, rows_by_strategy)
    fig, axes = grid(plt, len(shown))
    for ax, s in zip(axes, shown):
        rows = [r for r in rows_by_strategy[s["strategy"]] if number(r["time_s"]) > 0]
        t = [number(r["time_s"]) for r in rows]
        income = [number(r["coins_per_s"]) for r in rows]
        price = [number(r["next_price"]) for r in rows]
        ax.plot(t, income, label="coins a second (at the rock mined)", color="#d4a017", linewidth=1.2)
        ax.plot(t, price, label="price of the cheapest upgrade", color="#3465a4", linewidth=1.2)
        ax.set_yscale("log")
        time_axis(ax, "x", s["seconds"])
        ax.set_title(s["strategy"], fontsize=10)
        ax.set_ylabel("coins")
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=7, loc="upper left")
    fig.suptitle("Income against the next price (the gap is the seconds of play an upgrade costs)")
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def chart_diamonds(plt, summaries, rows_by_strategy, out):
    shown = progressing(summaries, rows_by_strategy)
    fig, axes = grid(plt, len(shown))
    for ax, s in zip(axes, shown):
        rows = [r for r in rows_by_strategy[s["strategy"]] if number(r["time_s"]) > 0]
        t = [number(r["time_s"]) for r in rows]
        ax.plot(t, [number(r["diamonds_in"]) for r in rows], label="in (found, videos)", color="#4e9a06")
        ax.plot(t, [number(r["diamonds_out"]) for r in rows], label="out (crafts, upgrades)", color="#cc0000",
                linestyle="--")
        ax.plot(t, [number(r["diamonds"]) for r in rows], label="held", color="#555753", linewidth=0.8)
        time_axis(ax, "x", s["seconds"])
        ax.set_yscale("symlog", linthresh=10)
        ax.set_title(s["strategy"], fontsize=10)
        ax.set_ylabel("diamonds (total since the start)")
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=7, loc="upper left")
    fig.suptitle("Diamonds in and out")
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def chart_power(plt, summaries, rows_by_strategy, out):
    shown = progressing(summaries, rows_by_strategy)
    fig, axes = grid(plt, len(shown))
    for ax, s in zip(axes, shown):
        rows = [r for r in rows_by_strategy[s["strategy"]] if number(r["time_s"]) > 0]
        t = [number(r["time_s"]) for r in rows]
        ax.step(t, [number(r["power"]) for r in rows], where="post", label="pickaxe power", color="#75507b")
        ax.step(t, [number(r["frontier_difficulty"]) / 2 for r in rows], where="post",
                label="half the difficulty of the rock to clear\n(the least power that does damage)",
                color="#ce5c00", linestyle="--")
        time_axis(ax, "x", s["seconds"])
        ax.set_yscale("log")
        ax.set_title(s["strategy"], fontsize=10)
        ax.set_ylabel("power")
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=7, loc="upper left")
    fig.suptitle("Pickaxe power against the rock reached")
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def tables(summaries):
    print("| Strategy | Rocks cleared | " + " | ".join(f"Rock {r}" for r in TROPHY_ROCKS) + " |")
    print("|---|---|" + "---|" * len(TROPHY_ROCKS))
    for s in summaries:
        cells = [duration(s["cleared_at_s"].get(str(r))) for r in TROPHY_ROCKS]
        print(f'| {s["strategy"]} | {s["rocks_cleared"]} | ' + " | ".join(cells) + " |")
    print()
    print("| Strategy | Before rock | Stretch | The one before | Lacks | Ended by |")
    print("|---|---|---|---|---|---|")
    for s in summaries:
        for w in s["walls"]:
            lacks = ", ".join(w["lacks"]) or "nothing most of the time"
            print(f'| {s["strategy"]} | {w["rock"]} | {duration(w["seconds"])} | '
                  f'{duration(w["previous_seconds"])} | {lacks} | {w["ended_by"]} |')


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", help="the --out folder of delvora_balance")
    parser.add_argument("--out", help="where the PNGs go (default: the folder itself)")
    parser.add_argument("--tables", action="store_true", help="print the report's tables as Markdown")
    args = parser.parse_args()

    summary_path = os.path.join(args.folder, "summary.json")
    try:
        with open(summary_path) as f:
            summaries = json.load(f)
    except (OSError, ValueError) as e:
        sys.exit(f"plot.py: cannot read {summary_path}: {e}")
    if args.tables:
        tables(summaries)
        return

    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    rows_by_strategy = {}
    for s in summaries:
        path = os.path.join(args.folder, s["strategy"] + ".csv")
        if os.path.exists(path):
            rows_by_strategy[s["strategy"]] = read_rows(path)
    out = args.out or args.folder
    os.makedirs(out, exist_ok=True)
    chart_rocks(plt, summaries, os.path.join(out, "rocks.png"))
    chart_coins(plt, summaries, rows_by_strategy, os.path.join(out, "coins.png"))
    chart_diamonds(plt, summaries, rows_by_strategy, os.path.join(out, "diamonds.png"))
    chart_power(plt, summaries, rows_by_strategy, os.path.join(out, "power.png"))
    for name in ("rocks", "coins", "diamonds", "power"):
        print(os.path.join(out, name + ".png"))


if __name__ == "__main__":
    main()
