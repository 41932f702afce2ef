#!/usr/bin/env python3
"""Plays many whole games with the bot and tells how they went and which hung.

Each game is `wavebreak --headless --autoplay --bot BOT --scene MAP --seed SEED` with a fresh
profile folder; the games run in parallel. The table gives, per map: the games won, died and hung
(a game that reached the bot's time limit without an end panel), the mean waves cleared (a won
game clears them all, the boss wave too), the share of games that lived through wave 1 (on the
tutorial: that finished it), the mean game time and kills of the games that ended, and the
bosses met. The hung ones are listed by map and seed, so each can be replayed alone.

The maps are listed in the order a new player opens them, by stage: the tutorial (-1), the maps
open from the start (0), then those a win opens (in the order of the wins), those a game's
duration opens, and those bought (4), each stage in the menu's order. The maps of a stage open
together; the line under the table gives each stage's mean waves cleared, the difficulty curve,
and beside each mean its standard error (+-), how far other seeds may move it. `--bot both`
plays every game with each bot and prints a table for each.

    python3 tools/sweep.py --binary build/release/wavebreak --seeds 1-40
    python3 tools/sweep.py --bot both --seeds 1-40
    python3 tools/sweep.py --maps 1,8,14 --seeds 1-4 --jobs 4

Exits 1 when a game hung or could not run, 0 otherwise.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

import game_tables

BOSS = re.compile(r"^boss: (.+)$", re.M)
WAVE = re.compile(r"^wave \d+ cleared", re.M)
SUMMARY = re.compile(r"^(won|died|stopped) after (\d+):(\d\d) of game time: (\d+) kills.*waves cleared (\d+)")
BOTS = ("expert", "novice")
MAX_LISTED = 20  # games that hung or could not run listed one by one

# The stage of a new player's game by which a map is open: the tutorial first, then the maps open
# from the start; a win opens a map a stage after the map won, a won game of a duration one stage
# per step of duration after the start, and the maps bought come last.
TUTORIAL_STAGE, BOUGHT_STAGE = -1, 4


def stages(rows, tutorial):
    """The stage by which each map of `rows` (game_tables.maps()) is open, by map number."""
    by_number = {m["number"]: m for m in rows}

    def stage(m):
        opens = m.get("opens") or {}
        if m["number"] == tutorial:
            return TUTORIAL_STAGE
        if "win" in opens:
            return stage(by_number[opens["win"]]) + 1
        if "duration" in opens:
            return 1 + opens["duration"]
        return BOUGHT_STAGE if "price" in opens else 0
    return {n: stage(m) for n, m in by_number.items()}


# The stage of every horde map of the map table; the tutorial among them: the bot follows its
# lessons to the end. The maps of one stage open together, so they have no order among them.
STAGES = stages(game_tables.maps(), game_tables.tutorial_map())
# Every map in the order a new player opens them: by stage, then in the menu's order.
ALL_MAPS = sorted(STAGES, key=lambda n: (STAGES[n], n))


def numbers(text):
    """'1-4,7' -> [1, 2, 3, 4, 7]."""
    out = []
    for part in text.split(","):
        part = part.strip()
        if not part:
            continue
        if "-" in part:
            lo, hi = part.split("-", 1)
            out.extend(range(int(lo), int(hi) + 1))
        else:
            out.append(int(part))
    return out


def play(binary, bot, game_map, seed, timeout):
    failed = {"bot": bot, "map": game_map, "seed": seed, "seconds": 0, "kills": 0, "waves": 0}
    with tempfile.TemporaryDirectory(prefix="wavebreak-sweep-") as profile:
        try:
            done = subprocess.run(
                [binary, "--headless", "--autoplay", "--bot", bot, "--scene", str(game_map), "--seed", str(seed),
                 "--profile-dir", profile], capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return dict(failed, end="timeout")
    last = done.stdout.strip().splitlines()[-1] if done.stdout.strip() else ""
    m = SUMMARY.match(last)
    if not m:
        return dict(failed, end="error", why=(last or done.stderr.strip()[-200:]))
    end = {"won": "won", "died": "died", "stopped": "hung"}[m.group(1)]
    boss = BOSS.search(done.stdout)
    waves = int(m.group(5))
    if end == "won" and boss:
        # A win ends the boss wave, the last: every wave before it and the boss wave are cleared.
        waves = len(WAVE.findall(done.stdout[:boss.start()])) + 1
    return dict(failed, end=end, seconds=int(m.group(2)) * 60 + int(m.group(3)), kills=int(m.group(4)),
                waves=waves, boss=boss.group(1) if boss else "")


def mean(values):
    return sum(values) / len(values) if values else 0


def error(values):
    """The standard error of the mean of `values`: how far another set of seeds may move it."""
    if len(values) < 2:
        return 0
    m = mean(values)
    return (sum((v - m) ** 2 for v in values) / (len(values) - 1) / len(values)) ** 0.5


def table(bot, maps, results):
    print("bot: %s" % bot)
    print("%4s %5s %6s %5s %5s %5s %6s %7s %5s %7s %10s %8s  %s" % (
        "map", "stage", "games", "won", "died", "hung", "other", "waves", "+-", "wave 1", "mean time", "kills",
        "bosses met"))
    for m in maps:
        rows = [r for r in results if r["map"] == m]
        ended = [r for r in rows if r["end"] in ("won", "died")]
        count = lambda e: sum(1 for r in rows if r["end"] == e)
        # A won game lived through every wave; the tutorial's games have no wave of their own.
        lived = sum(1 for r in rows if r["waves"] >= 1 or r["end"] == "won")
        mean_time = mean([r["seconds"] for r in ended])
        bosses = ", ".join(sorted({r.get("boss") for r in rows if r.get("boss")}))
        waves = [r["waves"] for r in rows]
        print("%4d %5d %6d %5d %5d %5d %6d %7.2f %5.2f %6.0f%% %7d:%02d %8.1f  %s" % (
            m, STAGES.get(m, 0), len(rows), count("won"), count("died"), count("hung"), count("timeout") + count("error"),
            mean(waves), error(waves), 100.0 * lived / len(rows) if rows else 0, mean_time // 60, mean_time % 60,
            mean([r["kills"] for r in ended]), bosses))
    # The curve: the mean waves cleared of each stage's games, the tutorial's left out (no waves).
    by_stage = {}
    for r in results:
        if STAGES.get(r["map"], 0) != TUTORIAL_STAGE:
            by_stage.setdefault(STAGES.get(r["map"], 0), []).append(r["waves"])
    print("waves by stage: " + ", ".join("%d: %.2f +- %.2f" % (k, mean(v), error(v)) for k, v in sorted(by_stage.items())))
    total = lambda e: sum(1 for r in results if r["end"] == e)
    met = {}
    for r in results:
        if r.get("boss"):
            met[r["boss"]] = met.get(r["boss"], 0) + 1
    print("bosses met: " + (", ".join("%s %d" % kv for kv in sorted(met.items())) or "none"))
    print("all %7d %5d %5d %5d %6d" % (len(results), total("won"), total("died"), total("hung"), total("timeout") + total("error")))


def main():
    parser = argparse.ArgumentParser(description="Plays N seeds on every map with the bot and prints a table.")
    parser.add_argument("--binary", default=os.path.join("build", "release", "wavebreak"), help="the game to run")
    parser.add_argument("--bot", default="expert", choices=BOTS + ("both",),
                        help="who plays: expert (default), novice, or both, a table each")
    parser.add_argument("--maps", default=",".join(map(str, ALL_MAPS)),
                        help="maps, e.g. 1-4,6 (default: every map, in the order they open)")
    parser.add_argument("--seeds", default="1-8", help="seeds, e.g. 1-40 (default 1-8)")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2, help="games at once (default: one a core)")
    parser.add_argument("--timeout", type=float, default=600, help="wall-clock seconds a game may take (default 600)")
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        print("sweep: %s is not an executable game; build it first or pass --binary" % args.binary, file=sys.stderr)
        return 2
    try:
        maps, seeds = numbers(args.maps), numbers(args.seeds)
    except ValueError:
        print("sweep: --maps and --seeds take numbers and ranges such as 1-4,7", file=sys.stderr)
        return 2

    bots = BOTS if args.bot == "both" else (args.bot,)
    games = [(b, m, s) for b in bots for m in maps for s in seeds]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda g: play(args.binary, g[0], g[1], g[2], args.timeout), games))

    for i, b in enumerate(bots):
        if i:
            print()
        table(b, maps, [r for r in results if r["bot"] == b])
    bad = [r for r in results if r["end"] not in ("won", "died")]
    for r in bad[:MAX_LISTED]:
        print("%s: %s bot, map %d seed %d%s" % (r["end"], r["bot"], r["map"], r["seed"],
                                               (" (" + r["why"] + ")") if "why" in r else ""))
    if len(bad) > MAX_LISTED:
        print("... and %d more" % (len(bad) - MAX_LISTED))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
