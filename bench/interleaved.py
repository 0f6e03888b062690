#!/usr/bin/env python3
"""Wall times of several commands run in turn, round after round, so that
a slow spell of a shared machine falls on all of them alike.

usage: interleaved.py RUNS PREPARE COMMAND...
  PREPARE runs (by the shell, untimed) before every timed command; "" for none.
Prints one line a command: its median in seconds, then the median of its
per-round ratio to the first command.
"""
import shlex
import statistics
import subprocess
import sys
import time


def main():
    runs, prepare, commands = int(sys.argv[1]), sys.argv[2], sys.argv[3:]
    times = [[] for _ in commands]
    for round_ in range(runs + 1):  # the first round warms the caches and is dropped
        order = list(range(len(commands)))
        if round_ % 2:
            order.reverse()  # neither goes first every time
        for i in order:
            if prepare:
                subprocess.run(prepare, shell=True, check=True)
            start = time.perf_counter()
            subprocess.run(shlex.split(commands[i]), check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if round_:
                times[i].append(time.perf_counter() - start)
    for i in range(len(commands)):
        ratio = statistics.median(t / first for t, first in zip(times[i], times[0]))
        print(f"{statistics.median(times[i]):.4f} {ratio:.3f}")


if __name__ == "__main__":
    main()
