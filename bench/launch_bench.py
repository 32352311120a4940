#!/usr/bin/env python3
"""Start-up of the whole process, median of 20 runs each, beside a trivial program in the same run.

    bench/launch_bench.py BUILD_DIR [BASE_BUILD_DIR [BASE_CONTENT_DIR]] [--runs N] [--window-runs N]

  true        /bin/true: what starting any program costs on this host now
  version     quelvar --version (goal: within 5 ms of true)
  headless    quelvar --headless --frames 1 in a scratch data folder (goal: 40 ms)
  window      quelvar --autoplay --window --frames 2 off-screen (Mesa's software GL): the game's own
              "first frame N ms after launch" (goal: 300 ms), median of 5
  window-120  the same over 120 frames: the longest of them, median of 5 (a late hitch shows here)
  uncached    "window" with Mesa's shader cache off (MESA_SHADER_CACHE_DISABLE=1): every shader is
              compiled as on a player's first launch (goal: 300 ms too)
Wall time is what a player waits for, so it is measured, and set beside true's to cancel a busy
host's share; the runs alternate (and with a second build, the builds alternate too) so load
changes touch every case alike. Results: launch_bench.md.
"""
import argparse
import os
import re
import statistics
import subprocess
import tempfile
import time

ap = argparse.ArgumentParser()
ap.add_argument("build", nargs="?", default="build/g++")
ap.add_argument("base", nargs="?", help="a second build to measure alternately (the before)")
ap.add_argument("base_content", nargs="?", help="the second build's content folder")
ap.add_argument("--runs", type=int, default=20)
ap.add_argument("--window-runs", type=int, default=5)
args = ap.parse_args()

env = dict(os.environ, SDL_VIDEODRIVER="offscreen")  # sound: whatever device the host has
builds = {"after": (args.build, [])}
if args.base:
    builds = {"before": (args.base, ["--content", args.base_content] if args.base_content else []), **builds}
data = {label: tempfile.mkdtemp(prefix="quelvar-launch-") for label in builds}


def cases(label):
    build, content = builds[label]
    game = os.path.join(build, "quelvar")
    d = ["--data-dir", data[label]] + content
    return {
        "version": ([game, "--version"], None),
        "headless": ([game, "--headless", "--frames", "1"] + d, None),
        "window": ([game, "--autoplay", "--window", "--frames", "2"] + d, r"first frame ([0-9.]+) ms"),
        "window-120": ([game, "--autoplay", "--window", "--frames", "120"] + d, r"longest ([0-9.]+) ms"),
        "uncached": ([game, "--autoplay", "--window", "--frames", "2"] + d, r"first frame ([0-9.]+) ms"),
    }


def run(cmd, pattern, name=""):
    t0 = time.perf_counter()
    e = dict(env, MESA_SHADER_CACHE_DISABLE="1") if name == "uncached" else env
    out = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=e, check=True, text=True)
    wall = (time.perf_counter() - t0) * 1e3
    if pattern is None:
        return wall
    m = re.search(pattern, out.stdout)
    if not m:
        raise SystemExit(f"{' '.join(cmd)}: no '{pattern}' in its output:\n{out.stdout}")
    return float(m.group(1))


times = {}
for label in builds:  # a first run makes the profile, so every measured run loads one
    run(cases(label)["headless"][0], None)
for i in range(args.runs):
    times.setdefault(("", "true"), []).append(run(["/bin/true"], None))
    for label in builds:
        for name, (cmd, pattern) in cases(label).items():
            if pattern is not None and i >= args.window_runs:
                continue
            times.setdefault((label, name), []).append(run(cmd, pattern, name))
subprocess.run(["rm", "-rf", *data.values()], check=True)
base = statistics.median(times[("", "true")])
print(f"{'true':20s} median {base:8.2f} ms   ({args.runs} runs)")
for (label, name), t in times.items():
    if name == "true":
        continue
    med = statistics.median(t)
    extra = "" if name.startswith("window") or name == "uncached" else f"   minus true {med - base:8.2f} ms"
    print(f"{label + ' ' + name:20s} median {med:8.2f} ms{extra}   ({len(t)} runs)")
