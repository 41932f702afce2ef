#!/usr/bin/env python3
"""Plays many whole games with the bot and tells which ended and which hung.

Each game is `wavebreak --headless --autoplay --scene MAP --seed SEED` with a fresh profile
folder; the games run in parallel. The table gives, per map, the games won, died and hung (a game
that reached the bot's time limit without an end panel), the mean game time and kills of the
games that ended; the hung ones are listed by map and seed, so each can be replayed alone.

    python3 tools/sweep.py --binary build/release/wavebreak --seeds 1-40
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
SUMMARY = re.compile(r"^(won|died|stopped) after (\d+):(\d\d) of game time: (\d+) kills")
# Every horde map of the map table; the tutorial among them: the bot follows its lessons to the end.
ALL_MAPS = [m["number"] for m in game_tables.maps()]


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


def play(binary, game_map, seed, timeout):
    with tempfile.TemporaryDirectory(prefix="wavebreak-sweep-") as profile:
        try:
            done = subprocess.run(
                [binary, "--headless", "--autoplay", "--scene", str(game_map), "--seed", str(seed), "--profile-dir", profile],
                capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            return {"map": game_map, "seed": seed, "end": "timeout", "seconds": 0, "kills": 0}
    last = done.stdout.strip().splitlines()[-1] if done.stdout.strip() else ""
    m = SUMMARY.match(last)
    if not m:
        return {"map": game_map, "seed": seed, "end": "error", "seconds": 0, "kills": 0,
                "why": (last or done.stderr.strip()[-200:])}
    end = {"won": "won", "died": "died", "stopped": "hung"}[m.group(1)]
    boss = BOSS.search(done.stdout)
    return {"map": game_map, "seed": seed, "end": end, "seconds": int(m.group(2)) * 60 + int(m.group(3)),
            "kills": int(m.group(4)), "boss": boss.group(1) if boss else ""}


def main():
    parser = argparse.ArgumentParser(description="Plays N seeds on every map with the bot and prints a table.")
    parser.add_argument("--binary", default=os.path.join("build", "release", "wavebreak"), help="the game to run")
    parser.add_argument("--maps", default=",".join(map(str, ALL_MAPS)), help="maps, e.g. 1-4,6 (default: every map)")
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

    games = [(m, s) for m in maps for s in seeds]
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        results = list(pool.map(lambda g: play(args.binary, g[0], g[1], args.timeout), games))

    print("%4s %6s %5s %5s %5s %6s %10s %8s  %s" % ("map", "games", "won", "died", "hung", "other", "mean time", "mean kills",
                                                  "bosses met"))
    for m in maps:
        rows = [r for r in results if r["map"] == m]
        ended = [r for r in rows if r["end"] in ("won", "died")]
        count = lambda e: sum(1 for r in rows if r["end"] == e)
        mean_time = sum(r["seconds"] for r in ended) / len(ended) if ended else 0
        mean_kills = sum(r["kills"] for r in ended) / len(ended) if ended else 0
        bosses = ", ".join(sorted({r.get("boss") for r in rows if r.get("boss")}))
        print("%4d %6d %5d %5d %5d %6d %7d:%02d %8.1f  %s" % (m, len(rows), count("won"), count("died"), count("hung"),
                                                          count("timeout") + count("error"), mean_time // 60, mean_time % 60,
                                                          mean_kills, bosses))
    total = lambda e: sum(1 for r in results if r["end"] == e)
    met = {}
    for r in results:
        if r.get("boss"):
            met[r["boss"]] = met.get(r["boss"], 0) + 1
    print("bosses met: " + (", ".join("%s %d" % kv for kv in sorted(met.items())) or "none"))
    print("all %7d %5d %5d %5d %6d" % (len(results), total("won"), total("died"), total("hung"), total("timeout") + total("error")))
    bad = [r for r in results if r["end"] not in ("won", "died")]
    for r in bad:
        print("%s: map %d seed %d%s" % (r["end"], r["map"], r["seed"], (" (" + r["why"] + ")") if "why" in r else ""))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
