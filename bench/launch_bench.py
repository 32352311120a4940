#!/usr/bin/env python3
"""Start-up of the whole process, median of 20 runs each, beside a trivial program in the same run.

    bench/launch_bench.py BUILD_DIR [RUNS]

  true        /bin/true: what starting any program costs on this host now
  version     quelvar --version (goal: within 5 ms of true)
  headless    quelvar --headless --frames 1 in a scratch data folder (goal: 40 ms)
Wall time is what a player waits for, so it is measured, and set beside true's to cancel a busy
host's share; the runs alternate so load changes touch every case alike. Results: launch_bench.md.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build/g++"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
game = os.path.join(build, "quelvar")
data = tempfile.mkdtemp(prefix="quelvar-launch-")
cases = {
    "true": ["/bin/true"],
    "version": [game, "--version"],
    "headless": [game, "--headless", "--frames", "1", "--data-dir", data],
}
times = {name: [] for name in cases}
subprocess.run(cases["headless"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)  # first save
for _ in range(runs):
    for name, cmd in cases.items():
        t0 = time.perf_counter()
        subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
        times[name].append((time.perf_counter() - t0) * 1e3)
subprocess.run(["rm", "-rf", data], check=True)
base = statistics.median(times["true"])
for name, t in times.items():
    med = statistics.median(t)
    print(f"{name:9s} median {med:7.2f} ms   minus true {med - base:7.2f} ms   ({runs} runs)")
