#!/usr/bin/env python3
"""Whole-process launch times, hyperfine-like: runs each command N times (after one warm-up run)
and prints the median, the fastest and the slowest wall time in ms, and the median CPU time
(user + system), which a busy machine disturbs less.

  scripts/launch_time.py [-n 20] 'true' 'build/g++/quelvar --version' \\
      'build/g++/quelvar --headless --frames 1 --data-dir /tmp/qv-launch'
"""
import argparse, resource, shlex, statistics, subprocess, time


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("-n", type=int, default=20)
    ap.add_argument("commands", nargs="+")
    a = ap.parse_args()
    for cmd in a.commands:
        argv = shlex.split(cmd)
        subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        times, cpu = [], []
        for _ in range(a.n):
            r0 = resource.getrusage(resource.RUSAGE_CHILDREN)
            t0 = time.perf_counter()
            subprocess.run(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            times.append((time.perf_counter() - t0) * 1000)
            r1 = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu.append((r1.ru_utime - r0.ru_utime + r1.ru_stime - r0.ru_stime) * 1000)
        print(f"{statistics.median(times):8.1f} ms median  {min(times):7.1f} min  {max(times):7.1f} max"
              f"  {statistics.median(cpu):7.1f} ms CPU  {cmd}")


if __name__ == "__main__":
    main()
