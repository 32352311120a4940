#!/usr/bin/env python3
"""Plays one recorded run and compares its state digests with the kept ones (or records them).

A digest file holds one line per 60 frames, the frame and a 64-bit hash of that frame's dump,
then the run's own result lines. On a mismatch the first differing frame is named and its full
dump is written to the output folder for inspection."""
import argparse, hashlib, json, os, subprocess, sys, tempfile

EVERY = 60
NOW = "2025-01-06 09:00:00"


def runs(src):
    table = {}
    with open(os.path.join(src, "tests/recorded/runs.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if line and not line.startswith("#"):
                name, args = (part.strip() for part in line.split("|", 1))
                table[name] = args.split()
    return table


def play(binary, src, args):
    """Returns the digest lines and the dumps, one per 60 frames."""
    with tempfile.TemporaryDirectory(prefix="quelvar-recorded-") as tmp:
        dump = os.path.join(tmp, "dump.jsonl")
        data = os.path.join(tmp, "data")
        # "pref:KEY=VALUE" stores a text first, "intpref:KEY=VALUE" an integer.
        for p in [a for a in args if a.startswith(("pref:", "intpref:"))]:
            key, value = p.split(":", 1)[1].split("=", 1)
            kind = [] if p.startswith("int") else ["--text"]
            subprocess.run([binary, "prefs", "set", key, value] + kind + ["--data-dir", data],
                           check=True, capture_output=True)
        args = [a for a in args if not a.startswith(("pref:", "intpref:"))]
        cmd = [binary] + args + ["--data-dir", data, "--now", NOW,
                                 "--dump", dump, "--dump-every", str(EVERY)]
        out = subprocess.run(cmd, cwd=src, capture_output=True, text=True)
        if out.returncode != 0:
            sys.exit(f"recorded: {' '.join(args)} exited {out.returncode}\n{out.stderr}")
        with open(dump, encoding="utf-8") as f:
            dumps = [line.rstrip("\n") for line in f]
    lines = [f"{(i + 1) * EVERY} {hashlib.blake2b(d.encode(), digest_size=8).hexdigest()}"
             for i, d in enumerate(dumps)]
    # The run's own result lines, without the timings that vary from machine to machine.
    lines += ["= " + l for l in out.stdout.splitlines() if " ms" not in l and "ran " not in l]
    return lines, dumps


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("binary")
    ap.add_argument("src")
    ap.add_argument("name")
    ap.add_argument("--out", default=".")
    ap.add_argument("--record", action="store_true")
    a = ap.parse_args()
    table = runs(a.src)
    if a.name not in table:
        sys.exit(f"recorded: no run named {a.name} in tests/recorded/runs.txt")
    path = os.path.join(a.src, "tests/recorded", a.name + ".digest")
    lines, dumps = play(os.path.abspath(a.binary), a.src, table[a.name])
    if a.record:
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
        print(f"recorded: {a.name}: {len(dumps)} digests")
        return
    try:
        with open(path, encoding="utf-8") as f:
            kept = f.read().splitlines()
    except OSError as e:
        sys.exit(f"recorded: {path}: {e} (make record-runs records it)")
    for i in range(max(len(kept), len(lines))):
        got = lines[i] if i < len(lines) else "(nothing)"
        want = kept[i] if i < len(kept) else "(nothing)"
        if got == want:
            continue
        print(f"recorded: {a.name}: line {i + 1} differs: kept '{want}', now '{got}'")
        if i < len(dumps):
            where = os.path.join(a.out, f"recorded-{a.name}-frame{(i + 1) * EVERY}.json")
            with open(where, "w", encoding="utf-8") as f:
                json.dump(json.loads(dumps[i]), f, indent=1, sort_keys=True)
            print(f"recorded: the dump of frame {(i + 1) * EVERY} is in {where}")
        sys.exit(1)
    print(f"recorded: {a.name}: {len(dumps)} digests match")


if __name__ == "__main__":
    main()
