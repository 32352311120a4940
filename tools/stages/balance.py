#!/usr/bin/env python3
"""Writes docs/balance.md from two runs of the built-in player over the whole campaign:

    python3 tools/stages/balance.py [--game build/g++/quelvar] [--jobs 8] [--seed 1]
    python3 tools/stages/balance.py --tables run-0.8.txt run-0.5.txt   (tables saved before)

The economy curve: a player who earns three stars on half the missions and two on the others
gets (c2 + c3) / 2 coins a mission from StageCoinList, on top of the coins a new profile starts
with. The coin-bought bows, arrows and scopes are bought cheapest first (arrow, bow, scope at one
price), each as soon as the coins earned so far pay for it and everything bought before it.
The same purchases are then made with the coins of the skill-0.8 table.
"""
import json
import os
import re
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
START_COINS = 2000   # a new profile's coins (SaveManager's default for PlayerMoney)
STRETCH = 25
TYPE_ORDER = {2: 0, 1: 1, 3: 2}   # equipmentType 2 arrow, 1 bow, 3 scope: the order at one price
KIND = {1: "bow", 2: "arrow", 3: "scope"}
LINE = re.compile(r"^mission\s+(\d+)\s+(\S+)\s+score\s+(-?\d+)\s+stars (\d)\s+coins\s+(\d+)\s+.*?tries (\d+)"
                  r"(\s+(FAILED|STUCK))?")


def read_table(text):
    """mission -> dict(type, tries, passed, stars, coins) from an autoplay table."""
    out = {}
    for line in text.splitlines():
        m = LINE.match(line)
        if not m:
            continue
        k = int(m.group(1))
        row = out.setdefault(k, {"type": m.group(2), "tries": 0, "passed": False, "stars": 0, "coins": 0,
                                 "stuck": False})
        row["tries"] = int(m.group(6))
        row["coins"] += int(m.group(5))
        row["stuck"] |= m.group(8) == "STUCK"
        if not m.group(7):
            row["passed"] = True
            row["stars"] = int(m.group(4))
    return out


def coin_rows():
    with open(os.path.join(ROOT, "content", "tunables.json"), encoding="utf-8") as f:
        return json.load(f)["StageCoinList"]


def shop_items():
    with open(os.path.join(ROOT, "content", "equipment.json"), encoding="utf-8") as f:
        items = json.load(f)["equipment"]
    coin = [e for e in items if e["equipmentCostType"] == 1 and e["equipmentCost"] > 0]
    return sorted(coin, key=lambda e: (e["equipmentCost"], TYPE_ORDER[e["equipmentType"]]))


def afford(items, earned):
    """earned[k] = coins after mission k (k = 0: before the first). -> mission each item is bought by."""
    out, spent = [], 0
    for e in items:
        spent += e["equipmentCost"]
        out.append(next((k for k, c in enumerate(earned) if c >= spent), None))
    return out


def curve_earnings(rows):
    earned = [START_COINS]
    for c1, c2, c3 in rows:
        earned.append(earned[-1] + (int(c2) + int(c3)) / 2.0)
    return earned


def table_earnings(table, count):
    """Coins after each mission; a mission the run did not reach earns what the played missions
    within 25 of it earned on average (none are filled in after a whole run)."""
    earned, filled = [START_COINS], 0
    for k in range(1, count + 1):
        if k in table:
            coins = table[k]["coins"]
        else:
            near = [table[j]["coins"] for j in range(k - STRETCH, k + STRETCH + 1) if j in table]
            coins = sum(near) / float(len(near)) if near else 0
            filled += 1
        earned.append(earned[-1] + coins)
    return earned, filled


def stretch_rows(table, count):
    rows = []
    for a in range(1, count + 1, STRETCH):
        b = min(count, a + STRETCH - 1)
        ms = [table[k] for k in range(a, b + 1) if k in table]
        first = sum(1 for r in ms if r["passed"] and r["tries"] == 1)
        second = sum(1 for r in ms if r["passed"] and r["tries"] == 2)
        lost = sum(1 for r in ms if not r["passed"])
        three = sum(1 for r in ms if r["stars"] == 3)
        stars = sum(r["stars"] for r in ms)
        rows.append((a, b, len(ms), first, second, lost, three, stars))
    return rows


def stretch_md(table, count):
    out = ["| missions | played | passed 1st try | passed 2nd try | not passed | three stars | stars |",
           "|---|---|---|---|---|---|---|"]
    for a, b, n, first, second, lost, three, stars in stretch_rows(table, count):
        out.append("| %d–%d | %d | %d | %d | %d | %d (%d %%) | %d of %d |" %
                   (a, b, n, first, second, lost, three, round(100.0 * three / max(1, n)), stars, 3 * n))
    return "\n".join(out)


def totals(table):
    n = len(table)
    passed = sum(1 for r in table.values() if r["passed"])
    three = sum(1 for r in table.values() if r["stars"] == 3)
    return n, passed, three


WALL = re.compile(r"^autoplay: (\d+) processes, one mission each, (\d+) s wall on (\d+) cores", re.M)


def run_game(game, skill, jobs, seed, count):
    cmd = [game, "--autoplay", "--missions", "1-%d" % count, "--skill", str(skill), "--jobs", str(jobs),
           "--seed", str(seed)]
    return subprocess.run(cmd, check=False, capture_output=True, text=True).stdout


def wall_note(text):
    """"; W s wall on P processes (C cores)" from the run's own last line, or "" when it has none."""
    m = WALL.search(text)
    return "; %s s wall on %s processes (a %s-core machine)" % (m.group(2), m.group(1), m.group(3)) if m else ""


def main(argv):
    game, jobs, seed, tables = os.path.join(ROOT, "build", "g++", "quelvar"), 8, 1, None
    i = 0
    while i < len(argv):
        if argv[i] == "--game":
            game, i = argv[i + 1], i + 2
        elif argv[i] == "--jobs":
            jobs, i = int(argv[i + 1]), i + 2
        elif argv[i] == "--seed":
            seed, i = int(argv[i + 1]), i + 2
        elif argv[i] == "--tables":
            tables, i = argv[i + 1:i + 3], i + 3
        else:
            sys.exit("balance.py: unknown argument %s" % argv[i])
    rows = coin_rows()
    count = len(rows)
    if tables:
        texts = [open(p, encoding="utf-8").read() for p in tables]
    else:
        # One run after the other: each already uses `jobs` processes.
        texts = [run_game(game, 0.8, jobs, seed, count), run_game(game, 0.5, jobs, seed, count)]
    good, weak = read_table(texts[0]), read_table(texts[1])
    items = shop_items()
    by_curve = afford(items, curve_earnings(rows))
    earned, filled = table_earnings(good, count)
    by_table = afford(items, earned)

    md = ["# Balance: the campaign as the built-in player plays it", "",
          "Written by `tools/stages/balance.py` from two runs of "
          "`quelvar --autoplay --missions 1-%d --jobs %d --seed %d` (skills 0.8 and 0.5); do not edit by hand."
          % (count, jobs, seed), "",
          "Missions 1–20 are hand-made (`tools/stages/make_stages.py`); missions 21–%d come from the curve "
          "stated at the top of `tools/stages/campaign.py`, which also writes `StageCoinList`. A mission that "
          "the good archer does not pass within two tries is moved back along the curve by the designer's "
          "`EASE` table, with its reason." % count, "",
          "Goals: at skill 0.8 every mission passes within two tries and at least 40 % get three stars; at "
          "skill 0.5 the pass rate falls as the missions rise.", ""]
    for name, table, text in (("0.8", good, texts[0]), ("0.5", weak, texts[1])):
        n, passed, three = totals(table)
        md.append("## Skill %s" % name)
        md.append("")
        md.append("%d of %d missions passed, three stars on %d (%d %%)%s%s." %
                  (passed, n, three, round(100.0 * three / max(1, n)),
                   wall_note(text),
                   "" if n == count else "; the run was cut short: %d of %d missions played" % (n, count)))
        md.append("")
        md.append(stretch_md(table, count))
        md.append("")
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import campaign
    md += ["## Moved back along the curve", "",
           "The designer's `EASE` table (a table above that shows one of these failing was played before "
           "its entry was made):", "", "| mission | missions back | why |", "|---|---|---|"]
    md += ["| %d | %d | %s |" % (k, back, why) for k, (back, why) in sorted(campaign.EASE.items())]
    md.append("")
    md += ["## Economy", "",
           "Coins for mission m: row m of `StageCoinList`, (c/3, 2c/3, c) with c = 90 + m/3 rounded to 5 "
           "(%d/%d/%d for mission 1, %d/%d/%d for mission %d). A new profile starts with %d coins. "
           "By which mission the coin-bought equipment is paid for, bought cheapest first:"
           % (tuple(int(v) for v in rows[0]) + tuple(int(v) for v in rows[-1]) + (count, START_COINS)), "",
           "| item | price | three stars half the time | skill-0.8 table |", "|---|---|---|---|"]
    behind = []
    for e, c, t in zip(items, by_curve, by_table):
        cell = lambda k: "mission %d" % k if k else ("at the start" if k == 0 else "not within the campaign")
        md.append("| %s (%s) | %d | %s | %s |" % (e["equipmentName"], KIND[e["equipmentType"]], e["equipmentCost"],
                                                 cell(c), cell(t)))
        if c is not None and (t is None or t > c):
            behind.append(e["equipmentName"])
    md.append("")
    md.append("The skill-0.8 table meets the curve for every item." if not behind else
              "The skill-0.8 table falls behind the curve for: %s." % ", ".join(behind))
    if filled:
        md.append("")
        md.append("The skill-0.8 run did not reach %d missions; each of them is counted with the average coins of "
                  "the played missions within %d of it." % (filled, STRETCH))
    md.append("")
    md += ["## The skill-0.8 table", "", "```"]
    md += [l for l in texts[0].splitlines() if l.startswith("mission ") or l.startswith("autoplay: ")]
    md += ["```", ""]
    with open(os.path.join(ROOT, "docs", "balance.md"), "w", encoding="utf-8") as f:
        f.write("\n".join(md))
    print("wrote docs/balance.md")


if __name__ == "__main__":
    main(sys.argv[1:])
