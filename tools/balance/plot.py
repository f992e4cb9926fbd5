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
# The ticks of a small chart, where ten of them would run into each other.
FEW_TICKS = {1, 60, 3600, 86400, 10 * 86400, 100 * 86400}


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


def time_axis(ax, axis="x", top=None, few=False):
    ticks = [t for t, _ in TIME_TICKS if (top is None or t <= top * 1.5) and (not few or t in FEW_TICKS)]
    labels = [label for t, label in TIME_TICKS if t in ticks]
    if axis == "x":
        ax.set_xscale("log")
        ax.set_xticks(ticks)
        ax.set_xticklabels(labels)
    else:
        ax.set_yscale("log")
        ax.set_yticks(ticks)
        ax.set_yticklabels(labels)


def style(name):
    """One look per strategy: the colour says what it buys and crafts, the line how fast it taps."""
    words = name.split("+")
    colour = {
        (): "#888a85", ("craft",): "#c4a000", ("buy",): "#75507b", ("buy", "craft"): "#3465a4",
        ("buy", "craft0"): "#4e9a06",
    }.get(tuple(w for w in words[1:] if not w.startswith("video")), "#cc0000")
    if any(w.startswith("video") for w in words):
        colour = {"#3465a4": "#729fcf", "#4e9a06": "#8ae234"}.get(colour, "#ef2929")
    line = {"tap3": "--", "tap8": "-", "idle": ":"}.get(words[0], "-.")
    if words[0] == "idle":
        colour = "#ce5c00" if colour != "#888a85" else colour
        if any(w.startswith("video") for w in words):
            colour = "#a40000"
    return colour, line


def chart_rocks(plt, summaries, out):
    fig, ax = plt.subplots(figsize=(13, 7))
    top = 1
    for s in summaries:
        reached = {int(k): v for k, v in s["reached_s"].items() if int(k) <= 320}
        rocks = sorted(reached)
        times = [max(reached[r], 0.5) for r in rocks]
        top = max(top, max(times), s["seconds"])
        colour, line = style(s["strategy"])
        finished = s["rocks_cleared"] >= 320
        label = s["strategy"] + (f' (done in {duration(s["seconds"])})' if finished
                                 else f' (stuck at rock {max(rocks)} for {duration(s["seconds"] - reached[max(rocks)])})')
        ax.step(rocks, times, where="post", label=label, color=colour, linestyle=line, linewidth=1.8)
        if not finished:
            # Where it stood when the run ended: the rock it could not get past.
            ax.plot([max(rocks)], [s["seconds"]], marker="X", markersize=9, color=colour, linestyle="none")
            ax.plot([max(rocks), max(rocks)], [times[-1], s["seconds"]], color=colour, linestyle=line, linewidth=0.8)
    for rock in TROPHY_ROCKS:
        ax.axvline(rock, color="#bbbbbb", linewidth=0.8, linestyle=":")
    ax.set_xlim(0, 322)
    ax.set_ylim(0.5, top * 2)
    time_axis(ax, "y", top)
    ax.set_xlabel("rock reached (dotted: the trophy rocks 64, 128, 192, 256, 320; X: where a run ended short)")
    ax.set_ylabel("virtual time played (log)")
    ax.set_title("Time to reach each rock, per strategy (dashed: 3 taps a second, solid: 8, dotted: idle)")
    ax.grid(True, which="major", alpha=0.3)
    ax.legend(fontsize=8, loc="upper left", bbox_to_anchor=(1.01, 1.0))
    fig.tight_layout()
    fig.savefig(out, dpi=100)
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
        time_axis(ax, "x", s["seconds"], few=True)
        ax.set_title(s["strategy"], fontsize=10)
        ax.set_ylabel("coins")
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=7, loc="upper left")
    fig.suptitle("Coins a second against the price of the cheapest next upgrade\n"
                 "(the gap between the lines is the seconds of play the next upgrade costs)")
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def chart_diamonds(plt, summaries, rows_by_strategy, out):
    shown = progressing(summaries, rows_by_strategy)
    fig, axes = grid(plt, len(shown))
    for ax, s in zip(axes, shown):
        rows = [r for r in rows_by_strategy[s["strategy"]] if number(r["time_s"]) > 0]
        t = [number(r["time_s"]) for r in rows]
        if rows and "diamonds_found" in rows[0]:
            lines = [("diamonds_found", "in: found in rocks", "#4e9a06", "-"),
                     ("diamonds_videos", "in: videos", "#73d216", ":"),
                     ("diamonds_crafts", "out: crafts", "#cc0000", "--"),
                     ("diamonds_upgrades", "out: upgrades", "#f57900", "--")]
        else:
            lines = [("diamonds_in", "in (found, videos)", "#4e9a06", "-"),
                     ("diamonds_out", "out (crafts, upgrades)", "#cc0000", "--")]
        for column, label, colour, style in lines:
            values = [number(r[column]) for r in rows]
            if any(v > 0 for v in values):
                ax.plot(t, values, label=label, color=colour, linestyle=style, linewidth=1.4)
        time_axis(ax, "x", s["seconds"], few=True)
        ax.set_yscale("symlog", linthresh=1)
        ax.set_ylim(bottom=0)
        ax.set_title(s["strategy"], fontsize=10)
        ax.set_ylabel("diamonds since the start")
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=7, loc="upper left")
    fig.suptitle("Diamonds in and out, added up since the start")
    fig.tight_layout()
    fig.savefig(out, dpi=100)
    plt.close(fig)


def chart_power(plt, summaries, rows_by_strategy, out):
    shown = progressing(summaries, rows_by_strategy)
    cols = 3 if len(shown) > 4 else 2 if len(shown) > 1 else 1
    rows_count = math.ceil(len(shown) / cols)
    height = 5.4 * rows_count
    fig = plt.figure(figsize=(5.2 * cols, height))
    # The title takes its half inch above the charts, whatever their number.
    outer = fig.add_gridspec(rows_count, cols, hspace=0.35, top=1 - 0.6 / height, bottom=0.4 / height)
    for i, s in enumerate(shown):
        inner = outer[i // cols, i % cols].subgridspec(2, 1, height_ratios=[2, 1], hspace=0.08)
        ax = fig.add_subplot(inner[0])
        ratio_ax = fig.add_subplot(inner[1], sharex=ax)
        rows = [r for r in rows_by_strategy[s["strategy"]] if number(r["time_s"]) > 0]
        t = [number(r["time_s"]) for r in rows]
        power = [number(r["power"]) for r in rows]
        difficulty = [number(r["frontier_difficulty"]) for r in rows]
        if rows and "craft_low" in rows[0]:
            ax.fill_between(t, [number(r["craft_low"]) for r in rows], [number(r["craft_high"]) for r in rows],
                            step="post", color="#ad7fa8", alpha=0.3, label="what a craft draws (no perfect forge)")
        ax.step(t, power, where="post", label="pickaxe power", color="#5c3566", linewidth=1.6)
        ax.step(t, difficulty, where="post", label="difficulty of the rock to clear", color="#ce5c00",
                linestyle="--", linewidth=1.2)
        ax.set_yscale("log")
        ax.set_title(s["strategy"], fontsize=10)
        ax.set_ylabel("power")
        ax.grid(True, alpha=0.3)
        ax.legend(fontsize=7, loc="upper left")
        plt.setp(ax.get_xticklabels(), visible=False)
        # Below 1 the rock to clear takes no damage at all: the player waits for a stronger pickaxe.
        ratio = [p / (d / 2) if d > 0 else math.nan for p, d in zip(power, difficulty)]
        ratio_ax.step(t, ratio, where="post", color="#5c3566", linewidth=1.2)
        ratio_ax.axhline(1, color="#cc0000", linewidth=0.8)
        ratio_ax.fill_between(t, 0, 1, color="#cc0000", alpha=0.08)
        ratio_ax.set_ylim(0, 2.7)
        ratio_ax.set_ylabel("power /\n(difficulty / 2)", fontsize=8)
        ratio_ax.text(0.99, 0.06, "below 1: no damage", transform=ratio_ax.transAxes, ha="right", fontsize=7,
                      color="#cc0000")
        ratio_ax.grid(True, alpha=0.3)
        time_axis(ratio_ax, "x", s["seconds"], few=True)
    fig.suptitle("Pickaxe power against the difficulty of the rock reached", y=1 - 0.15 / height)
    fig.savefig(out, dpi=100, bbox_inches="tight")
    plt.close(fig)


def median(values):
    values = sorted(values)
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


def tables(runs):
    """`runs`: the summaries of one or more folders (one a seed). Trophy times are medians over the seeds,
    with the range; the walls are those of the first folder."""
    strategies = [s["strategy"] for s in runs[0]]
    by_name = [{s["strategy"]: s for s in summaries} for summaries in runs]
    seeds = len(runs)
    print(f"Time to clear each trophy rock (median of {seeds} seed{'s' if seeds > 1 else ''}"
          f"{', range in brackets' if seeds > 1 else ''}; a dash: not within the run):")
    print()
    print("| Strategy | Rocks cleared | " + " | ".join(f"Rock {r}" for r in TROPHY_ROCKS) + " |")
    print("|---|---|" + "---|" * len(TROPHY_ROCKS))
    for name in strategies:
        found = [b[name] for b in by_name if name in b]
        cleared = sorted(s["rocks_cleared"] for s in found)
        cells = [f"{median(cleared):.0f}" + (f" ({cleared[0]}–{cleared[-1]})" if cleared[0] != cleared[-1] else "")]
        for rock in TROPHY_ROCKS:
            times = [s["cleared_at_s"].get(str(rock)) for s in found]
            done = [t for t in times if t is not None]
            if len(done) * 2 <= len(times):
                cells.append("–" if not done else f"– ({len(done)} of {len(times)})")
                continue
            cell = duration(median(done))
            if len(times) > 1:
                cell += f" ({duration(min(done))}–{duration(max(done))}"
                cell += ")" if len(done) == len(times) else f"; {len(times) - len(done)} not)"
            cells.append(cell)
        shown_name = name if len(found) == seeds else f"{name} ({len(found)} of the {seeds} seeds)"
        print(f"| {shown_name} | " + " | ".join(cells) + " |")
    for s in runs[0]:
        print()
        print(f'#### {s["strategy"]}: {len(s["walls"])} wall{"" if len(s["walls"]) == 1 else "s"}')
        if not s["walls"]:
            continue
        print()
        print("| Before rock | Stretch | The one before | Lacks | Ended by | Blacksmith levels | Diamonds found |")
        print("|---|---|---|---|---|---|---|")
        for w in s["walls"]:
            lacks = ", ".join(w["lacks"]) or "nothing most of the time"
            if "no affordable upgrade" in w["lacks"]:
                coins, diamonds = w.get("short_of_coins_s", 0), w.get("short_of_diamonds_s", 0)
                lacks += " (" + ("coins" if coins >= diamonds else "diamonds") + " for the cheapest)"
            smith = f'{w.get("blacksmith_start", 0):.0f} → {w.get("blacksmith_end", 0):.0f}'
            before = duration(w["previous_seconds"]) if w["previous_seconds"] > 0 else "(none)"
            print(f'| {w["rock"]} | {duration(w["seconds"])} | {before} | {lacks} | {w["ended_by"]} | {smith} | '
                  f'{w.get("diamonds_in", 0):.0f} |')


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("folder", help="the --out folder of delvora_balance")
    parser.add_argument("more", nargs="*", help="with --tables: folders of the same strategies with other seeds")
    parser.add_argument("--out", help="where the PNGs go (default: the folder itself)")
    parser.add_argument("--tables", action="store_true", help="print the report's tables as Markdown")
    args = parser.parse_args()

    runs = []
    for folder in [args.folder] + args.more:
        summary_path = os.path.join(folder, "summary.json")
        try:
            with open(summary_path) as f:
                runs.append(json.load(f))
        except (OSError, ValueError) as e:
            sys.exit(f"plot.py: cannot read {summary_path}: {e}")
    summaries = runs[0]
    if args.tables:
        tables(runs)
        return

    try:
        import matplotlib
    except ImportError:
        sys.exit("plot.py: needs matplotlib: apt-get install python3-matplotlib (and run Debian's python3)")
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
