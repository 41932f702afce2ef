#!/usr/bin/env python3
"""Turns frontend_bench's JSON output (--benchmark_format=json) into markdown tables.

    xvfb-run -a -s "-screen 0 1280x720x24" build-rel-sdl/frontend_bench --benchmark_format=json > f.json
    python3 tools/frontend_table.py f.json
    python3 tools/frontend_table.py after.json --before before.json   (the two side by side)

One row per zombie count and layout: the software renderer's mean and 99th percentile frame, the
window renderer's, and the main thread's CPU time per frame on the window renderer; then the
full-screen texture copy on each renderer, the least a frame costs there.
"""
import json
import re
import sys

LAYOUTS = {0: "on screen", 1: "as the crowd places them"}
DRAW = re.compile(r"^BM_Draw(Software|Window)/zombies:(\d+)/layout:(\d+)")
FLOOR = re.compile(r"^BM_FloorCopy(Software|Window)")


def ms(run, key):
    if run is None:
        return "-"
    if run.get("error_occurred"):
        return "skipped"
    value = run.get(key)
    if value is None:
        return "-"
    # Three figures or so: the frames run from a fraction of a millisecond to seconds.
    digits = 0 if value >= 100 else 1 if value >= 10 else 2
    return f"{value:.{digits}f} ms"


def renderer_name(run):
    # The label is "<what>, <renderer>"; the renderer's name may hold commas of its own.
    label = run.get("label", "")
    return label.split(", ", 1)[1] if ", " in label else label


def read(path):
    with open(path) as f:
        runs = json.load(f)["benchmarks"]
    draws, floors = {}, {}
    window_name = None
    for run in runs:
        if m := DRAW.match(run["name"]):
            kind, zombies, layout = m.group(1), int(m.group(2)), int(m.group(3))
            draws.setdefault((zombies, layout), {})[kind] = run
            if kind == "Window" and not run.get("error_occurred"):
                window_name = window_name or renderer_name(run)
        elif m := FLOOR.match(run["name"]):
            floors[m.group(1)] = run
    return draws, floors, window_name or "window renderer"


def side_by_side(after_path, before_path):
    after, _, gl = read(after_path)
    before, _, _ = read(before_path)
    print(f"Before and after, frame means (99th percentile in brackets). GL: {gl}.")
    print()
    print("| zombies | layout | software before | software after | GL before | GL after | GL main thread before | after |")
    print("|---|---|---|---|---|---|---|---|")
    for key in sorted(after):
        zombies, layout = key
        a, b = after[key], before.get(key, {})
        def both(run):
            return f"{ms(run, 'mean_ms')} ({ms(run, 'p99_ms')})"
        print(f"| {zombies:,} | {LAYOUTS.get(layout, layout)} | {both(b.get('Software'))} | {both(a.get('Software'))} "
              f"| {both(b.get('Window'))} | {both(a.get('Window'))} | {ms(b.get('Window'), 'main_ms')} | {ms(a.get('Window'), 'main_ms')} |"
              .replace(",", " "))


def main(path):
    draws, floors, gl = read(path)

    print(f"GL: the window's renderer, {gl}. Main thread: its CPU time per frame on GL; of it, in the "
          "painter: the game's drawing and the renderer's queueing, before the driver's work that the read back waits for "
          "(- where the benchmark did not measure it).")
    print()
    print("| zombies | layout | figures drawn | software mean | software p99 | GL mean | GL p99 | GL main thread | of it, in the painter |")
    print("|---|---|---|---|---|---|---|---|---|")
    for (zombies, layout) in sorted(draws):
        row = draws[(zombies, layout)]
        sw, win = row.get("Software"), row.get("Window")
        drawn = next((r.get("figures") for r in (sw, win) if r and r.get("figures") is not None), None)
        count = f"{zombies:,}".replace(",", " ")
        figures = "-" if drawn is None else str(int(drawn))
        print(f"| {count} | {LAYOUTS.get(layout, layout)} | {figures} | {ms(sw, 'mean_ms')} | {ms(sw, 'p99_ms')} "
              f"| {ms(win, 'mean_ms')} | {ms(win, 'p99_ms')} | {ms(win, 'main_ms')} | {ms(win, 'draw_ms')} |")

    if floors:
        print()
        print("Floor: one full-screen 1280x720 texture copy and a pixel read back, per frame.")
        print()
        print("| renderer | mean | p99 | main thread |")
        print("|---|---|---|---|")
        for kind in ("Software", "Window"):
            if run := floors.get(kind):
                name = "software" if kind == "Software" else (renderer_name(run) or gl)
                print(f"| {name} | {ms(run, 'mean_ms')} | {ms(run, 'p99_ms')} | {ms(run, 'main_ms')} |")


if __name__ == "__main__":
    if len(sys.argv) == 2:
        main(sys.argv[1])
    elif len(sys.argv) == 4 and sys.argv[2] == "--before":
        side_by_side(sys.argv[1], sys.argv[3])
    else:
        sys.exit("usage: frontend_table.py BENCH.json [--before BEFORE.json]")
