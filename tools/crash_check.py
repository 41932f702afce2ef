#!/usr/bin/env python3
"""Kills the game at random moments while it writes its profile, and checks that every write it
acknowledged survives.

Each trial starts `wavebreak --headless --automation` on one profile folder (kept across the
trials, so later trials also kill compactions and reopen damaged leftovers), sends it a stream of
`set_profile` commands (ints and floats over a few dozen keys, some of them long), reads the
replies as they come, and SIGKILLs the process after a random delay. Then a fresh process reads
the profile: for each key, the value must be the last one acknowledged, or one sent after it
(sent but killed before its reply). A key never acknowledged may be missing.

    python3 tools/crash_check.py --binary build/release/wavebreak --trials 500
    python3 tools/crash_check.py --trials 20          # what CI runs

Exits 1 on the first lost or wrong value (and prints it), 0 when every trial held.
"""
import argparse
import json
import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time


def trial(binary, profile, rng, counter):
    game = subprocess.Popen([binary, "--headless", "--automation", "--profile-dir", profile],
                            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)
    sent = []  # (key, kind, value) in order
    acked = 0
    replies = []

    def read():
        for line in game.stdout:
            replies.append(json.loads(line))

    reader = threading.Thread(target=read, daemon=True)
    reader.start()
    deadline = time.monotonic() + rng.uniform(0.02, 0.4)
    try:
        while time.monotonic() < deadline:
            key = "k%d" % rng.randrange(40) + ("x" * rng.choice([0, 0, 0, 300]))
            counter[0] += 1
            if rng.random() < 0.7:
                cmd, kind, value = {"op": "set_profile", "key": key, "int": counter[0]}, "int", counter[0]
            else:
                value = counter[0] + 0.5
                cmd, kind = {"op": "set_profile", "key": key, "float": value}, "float"
            sent.append((key, kind, value))
            game.stdin.write(json.dumps(cmd) + "\n")
            game.stdin.flush()
    except BrokenPipeError:
        pass
    game.send_signal(signal.SIGKILL)
    game.wait()
    reader.join(timeout=5)
    for r in replies:
        if r.get("ok") is not True:
            return "a set was refused: %s" % r
    acked = len(replies)
    counter[1] += acked

    check = subprocess.run([binary, "--headless", "--automation", "--profile-dir", profile],
                           input='{"op":"profile"}\n{"op":"quit"}\n', capture_output=True, text=True, timeout=60)
    lines = check.stdout.splitlines()
    if not lines:
        return "the profile could not be read back: %s" % check.stderr[-500:]
    stored = json.loads(lines[0]).get("keys", {})
    last_acked, later = {}, {}
    for i, (key, kind, value) in enumerate(sent):
        if i < acked:
            last_acked[key] = (kind, value)
            later[key] = [(kind, value)]
        else:
            later.setdefault(key, []).append((kind, value))
    for key, (kind, value) in last_acked.items():
        entry = stored.get(key)
        if entry is None:
            return "acknowledged key %s is lost" % key[:20]
        got = (entry["type"], entry["value"])
        if got not in later[key]:
            return "key %s holds %s; acknowledged %s, sent after it %s" % (key[:20], got, (kind, value), later[key][1:])
    return None


def main():
    parser = argparse.ArgumentParser(description="Kills the game while it writes and checks its acknowledged writes.")
    parser.add_argument("--binary", default=os.path.join("build", "release", "wavebreak"))
    parser.add_argument("--trials", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    if not os.access(args.binary, os.X_OK):
        print("crash_check: %s is not an executable game; build it first or pass --binary" % args.binary, file=sys.stderr)
        return 2
    rng = random.Random(args.seed)
    counter = [0, 0]  # sets sent, sets acknowledged
    with tempfile.TemporaryDirectory(prefix="wavebreak-crash-") as profile:
        for t in range(args.trials):
            fault = trial(args.binary, profile, rng, counter)
            if fault:
                print("crash_check: trial %d: %s" % (t + 1, fault))
                return 1
    print("crash_check: %d trials, %d sets sent, %d acknowledged, every acknowledged value survived" %
          (args.trials, counter[0], counter[1]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
