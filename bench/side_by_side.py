#!/usr/bin/env python3
"""Times commands side by side on a shared, noisy machine.

    side_by_side.py ROUNDS RUNS LABEL COMMAND [PREPARE] [-- LABEL COMMAND [PREPARE]]...

Each round runs hyperfine once over all the commands, RUNS times each (no
shell; PREPARE, if given, before every run of its command; one warm-up run
each in the first round), so the commands take turns and a change in the
machine's load falls on all of them alike. Prints one line per command:

    LABEL MEDIAN_SECONDS SPREAD RUNS CPU_SECONDS

SPREAD is the interquartile range over the median, the noise of the figure.
CPU_SECONDS is the CPU time (user and system) of one run: the median over
the rounds of each round's mean.
"""

import json
import os
import statistics
import subprocess
import sys
import tempfile


def commands(args):
    groups, group = [], []
    for a in args + ["--"]:
        if a == "--":
            if group:
                if len(group) not in (2, 3):
                    sys.exit(f"side_by_side.py: LABEL COMMAND [PREPARE], not {group}")
                groups.append(group)
            group = []
        else:
            group.append(a)
    return groups


def round_times(groups, runs, warmup, export):
    argv = ["hyperfine", "-N", "--style", "none", "--warmup", str(warmup), "--runs", str(runs), "--export-json", export]
    for g in groups:
        argv += ["--prepare", g[2] if len(g) == 3 else "true"]
    argv += [g[1] for g in groups]
    run = subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:  # hyperfine's warnings are noise; its errors are not
        sys.exit(run.stderr)
    with open(export) as f:
        return [(r["times"], r["user"] + r["system"]) for r in json.load(f)["results"]]


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    rounds, runs = int(sys.argv[1]), int(sys.argv[2])
    groups = commands(sys.argv[3:])
    times = [[] for _ in groups]
    cpu = [[] for _ in groups]
    with tempfile.TemporaryDirectory() as work:
        export = os.path.join(work, "round.json")
        for r in range(rounds):
            for i, (t, c) in enumerate(round_times(groups, runs, 1 if r == 0 else 0, export)):
                times[i] += t
                cpu[i].append(c)
    for g, t, c in zip(groups, times, cpu):
        q = statistics.quantiles(t, n=4) if len(t) > 1 else [t[0]] * 3
        median = statistics.median(t)
        print(f"{g[0]} {median:.6f} {(q[2] - q[0]) / median:.3f} {len(t)} {statistics.median(c):.6f}")


if __name__ == "__main__":
    main()
