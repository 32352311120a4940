#!/usr/bin/env python3
"""Writes missions 21-300 (content/stages/<n>.txt) and the coin table StageCoinList of
content/tunables.json from the curve below. Missions 1-20 are hand-made (make_stages.py).

Run from anywhere: python3 tools/stages/campaign.py   (the same output every run)

THE CURVE. Every mission m has a place t on the curve, 0 at mission 21 and 1 at mission 300;
every fifth mission is hard and stands HARD_STEP further along (capped at 1). From t:

  distance        nearest row at z = 26 + 26 t, rows 6 + 8 t deep (zombies start at 70 + 20 t)
  target size     scale 1.0 - 0.25 t (hostage boards never below 0.9)
  motion speed    a slide or bob takes 3.2 - 1.6 t seconds; the share of moving targets
                  rises from 0.5 to 1
  patterns        slides and bobs from the start; rocking and sways from t 0.1; jumps and
                  spins from t 0.2; tracks with several riders from t 0.35; nesting targets from
                  t 0.3; crossing pairs from t 0.45; boards behind a moving shield from t 0.55;
                  dart boards (small, fast) from t 0.4
  wind            WindForce drawn from the band 2 + 9 t +/- 1.5
  targets         3 + 4 t one-hit targets (+1 on hard missions), boards and balloons mixed
  arrows          score stages: targets + 2 (a ring takes the spare arrows); animals: +2
  time limits     45 - 5 t seconds on timed and hostage stages
  hostages        3 + 3 t boards, the share that slides while standing 0.25 -> 0.9, the time
                  they show themselves 2.6 -> 1.4 s
  zombies         4 + 6 t of them, walking at 2.2 + 2.0 t, the share that sways 0.3 -> 0.8
  stars           shares of the stage's best score: 0.35 / 0.6 / 0.8 (hard: 0.4 / 0.65 / 0.85)
                  (timed score stages: 0.25 / 0.45 / 0.65, hard 0.3 / 0.5 / 0.7); on animal and
                  zombie stages past t 0.2 the second and third shares fall by 0.2 and 0.35 for
                  each unit of t (0.44 / 0.52 at t 1), the first star's share stays

Stage types take turns so that each appears 55 to 57 times and hard missions fall on every type.
World maps take stretches of 20 missions in the order of MAP_ORDER (meadow and snowfield by
day, the snowfall evening, the night range, the town square), and the skies follow the stage type.

Coins: row m of StageCoinList is (c/3, 2c/3, c) with c = 90 + m/3 rounded to 5; see
tools/stages/balance.py for what that buys against the shop's prices.

A mission the built-in player showed too hard is moved back along the curve by EASE below,
with the reason; stage files are never edited by hand.
"""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_stages import (BOARDS, BALLOON_BLUE, BALLOON_RED, BEAR, BEAR2, BOTTLES, DEER, EAGLE, FRUIT,  # noqa: E402
                         HOSTAGE, LION, M_CIRCLE, M_HORIZONTAL, M_JUMP, M_NONE, M_TRACK, M_WAIT, NESTING,
                         PLATES, R_NONE, R_PITCH_SPIN, R_ROCK, R_SWAY_FRONT, R_SWAY_SIDE, R_TURN180,
                         R_YAW_SPIN, RABBIT, RHINO, RING, TRACK, ZOMBIE, bob, hostage, motion, rock, slide,
                         stage, target, walk, zombie)

FIRST, LAST = 21, 300
HARD_STEP = 0.12
DART, SHIELD = 52, 53
MAP_ORDER = (1, 2, 3, 4, 5)     # by stretch of 20 missions from mission 21
TYPE_TURNS = (1, 3, 4, 2, 5)   # arrows, timed, animals, zombies, hostages

# Missions moved back along the curve: mission -> (missions back, why).
EASE = {
    65: (40, "animals: 5 and 7 points with 6 arrows at both tries in the full run at skill 0.8"),
    160: (60, "timed: 0 and 15 points in 41 s at both tries in the full run at skill 0.8"),
    180: (60, "animals: 15 and 20 points with 8 arrows at both tries in the full run at skill 0.8"),
    131: (50, "timed: 10 points in 43 s at both tries in the full run at skill 0.8"),
    211: (80, "hostages: a hostage shot at the first try and the mission not passed in the full run"),
    212: (80, "arrows: 20 and 30 points with 8 arrows at both tries in the full run at skill 0.8"),
    203: (100, "timed: 15 points in 41 s at both tries; the good archer keeps missing the two riders "
               "of the track at 50 m"),
    236: (130, "the built-in player never loosed its last arrows at the two track riders and the dart "
               "board (the stage hung); back to before tracks"),
    243: (100, "animals: 12 and 15 points with 7 arrows at both tries after the aim-direction fix; the "
               "jumping animals at range were out of the good archer's reach"),
    271: (100, "timed: the good archer hit one rider in 40 s at both tries; spinning targets and two "
               "riders at 50-62 m in wind 9 were too much for the time"),
    275: (160, "timed, hard: 30 and 15 points in 40 s; two tracks with riders, a dart board and a shield "
               "at 55 m; back to before tracks"),
    280: (120, "timed, hard: 0 and 30 points in 40 s at both tries in the full run at skill 0.8"),
}


def is_hard(m):
    return m % 5 == 0


def stage_type(m):
    # Shifting the turn by one every 25 missions puts every type on the hard fifth missions.
    return TYPE_TURNS[(m + m // 25) % 5]


def curve_t(m):
    back = EASE.get(m, (0, ""))[0]
    t = max(0.0, (m - back - FIRST) / float(LAST - FIRST))
    if is_hard(m):
        t += HARD_STEP
    return min(1.0, t)


def stage_map(m):
    return MAP_ORDER[((m - FIRST) // 20) % len(MAP_ORDER)]


def wind_force(m, t, rng):
    return round(max(0.0, 2 + 9 * t + rng.uniform(-1.5, 1.5)), 1)


def r1(v):
    return round(v, 1)


# Late animals jump and walk at range and late zombies sway and hurry: the good archer's share of
# the best falls there faster than on boards, and with the shares of the start it ended most of
# them on one or two stars, short of the coins the economy is built on. Only the second and third
# stars come down, so what passing takes is unchanged.
STAR_EASE_FROM, STAR_EASE = 0.2, (0.2, 0.35)


def star_shares(m, timed=False, eased_t=0.0):
    if timed:  # every target moves and the clock runs between shots: a lower share of the best
        a, b, c = (0.3, 0.5, 0.7) if is_hard(m) else (0.25, 0.45, 0.65)
    else:
        a, b, c = (0.4, 0.65, 0.85) if is_hard(m) else (0.35, 0.6, 0.8)
    x = max(0.0, eased_t - STAR_EASE_FROM)
    if x:
        b -= STAR_EASE[0] * x
        c -= STAR_EASE[1] * x
    return (a, b, c)


def stars_of(m, best, timed=False, eased_t=0.0):
    """The three thresholds; eased_t is the curve's t on stage types whose upper stars ease."""
    a, b, c = star_shares(m, timed, eased_t)
    s1 = max(5, int(best * a))
    s2 = max(s1 + 5, int(best * b))
    s3 = max(s2 + 5, int(best * c))
    return (s1, s2, s3)


class Layout:
    """Places targets in rows across the range, keeping them apart on screen."""

    def __init__(self, rng, t):
        self.rng, self.t = rng, t
        self.near = 26 + 26 * t
        self.depth = 6 + 8 * t
        self.scale = 1.0 - 0.25 * t
        self.move_time = 3.2 - 1.6 * t
        self.taken = []
        self.link = 0

    def spot(self, y=0.0, spread=8.0):
        for _ in range(60):
            x = r1(self.rng.uniform(-spread, spread))
            z = r1(self.near + self.rng.uniform(0, self.depth))
            if all(abs(x - ox) * 30 / max(z, oz) > 2.4 or abs(z - oz) > 9 for ox, oz in self.taken):
                break
        self.taken.append((x, z))
        return (x, r1(y), z)

    def moves(self):
        return self.rng.random() < 0.5 + 0.5 * self.t

    def next_link(self, base):
        self.link += 1
        return base + self.link

    def motion_for(self, kind="board"):
        """A motion pattern from those the curve has reached."""
        t, rng, mt = self.t, self.rng, self.move_time
        if not self.moves():
            return motion()
        choices = ["slide", "bob"]
        if t >= 0.1:
            choices += ["rock", "sway"]
        if t >= 0.2:
            choices += ["jump", "spin"]
        pick = rng.choice(choices)
        side = rng.choice((-1, 1))
        if pick == "slide":
            return slide(side * r1(rng.uniform(2.5, 4 + 2 * t)), r1(mt * rng.uniform(0.85, 1.15)))
        if pick == "bob":
            return bob(r1(rng.uniform(1.5, 2.5 + 1.5 * t)), r1(mt * rng.uniform(0.85, 1.15)))
        if pick == "rock":
            return rock(r1(8 + 8 * t), r1(0.3 - 0.1 * t), 2, r1(1.6 - 0.6 * t))
        if pick == "sway":
            return motion([(M_WAIT, rng.choice((R_SWAY_SIDE, R_SWAY_FRONT)))], loop=True,
                          StandWaitTime=r1(1.2 - 0.6 * t), RockAngle=r1(10 + 6 * t), RockTime=r1(0.4 - 0.1 * t))
        if pick == "jump":
            return motion([(M_JUMP, R_NONE)], loop=True, JumpDistance=side * r1(2.5 + 2 * t),
                          JumpTime=r1(1.8 - 0.6 * t), JumpHeight=r1(1 + t), JumpNumber=2)
        return motion([(M_HORIZONTAL if kind == "plate" else M_WAIT, R_YAW_SPIN)], loop=True,
                      MoveDistance=side * 3, MoveTime=r1(mt), StandWaitTime=r1(1.5 - 0.5 * t),
                      RotateSpeed=int(120 + 160 * t))


def score_targets(m, t, rng, timed):
    """Boards, plates, fruit, bottles and balloons mixed, with the later patterns; the list of
    one-hit targets' scores comes back with the layout."""
    lay = Layout(rng, t)
    count = int(3 + 4 * t) + (1 if is_hard(m) else 0)
    out, scores = [], []

    def add(number, pos, score, scale, mot, link=0):
        out.append(target(number, pos, score, scale=r1(scale) if scale != 1 else 1, link=link, mot=mot))
        scores.append(score)

    pool = ["board", "board", "balloon", "plate"] + (["fruit", "bottle"] if timed else [])
    while len(scores) < count:
        left = count - len(scores)
        if t >= 0.35 and left >= 2 and rng.random() < 0.3:
            # A track with two riders, the carrier first.
            link = lay.next_link(10 * m)
            x, y, z = lay.spot(rng.choice((1.5, 3)), 5)
            out.append(target(TRACK, (x, y, z), link=link))
            # The second rider waits half a lap (the oval takes about 7.5 s) before it sets off.
            for wait in (0, 3.7):
                steps = [(M_WAIT, R_NONE), (M_TRACK, R_NONE)] if wait else [(M_TRACK, R_NONE)]
                add(rng.choice(BOARDS if not timed else PLATES + BOTTLES), (x, y, z), 15, lay.scale,
                    motion(steps, StandWaitTime=wait), link)
            continue
        if t >= 0.45 and left >= 2 and rng.random() < 0.3:
            # A crossing pair: two balloons or plates sliding past each other.
            x, y, z = lay.spot(2, 3)
            d = r1(4 + 2 * t)
            tm = r1(lay.move_time)
            n = rng.choice((BALLOON_RED, BALLOON_BLUE)) if rng.random() < 0.5 else rng.choice(PLATES)
            y = 2 if n in (BALLOON_RED, BALLOON_BLUE) else 4
            add(n, (r1(x - d / 2), y, z), 15, lay.scale * 0.9, slide(d, tm))
            add(n, (r1(x + d / 2), y, r1(z + 2)), 15, lay.scale * 0.9, slide(-d, tm))
            continue
        if t >= 0.55 and rng.random() < 0.25:
            # A board behind a shield that slides across it.
            x, y, z = lay.spot(0, 6)
            add(rng.choice(BOARDS), (x, 0, z), 20, lay.scale, motion())
            out.append(target(SHIELD, (r1(x - 1.6), 0, r1(z - 2.5)), 0,
                              mot=slide(3.2, r1(max(1.2, lay.move_time)))))
            continue
        if t >= 0.4 and rng.random() < 0.2:
            x, y, z = lay.spot(0, 7)
            add(DART, (x, 0, z), 25, lay.scale, slide(rng.choice((-1, 1)) * r1(3 + 2 * t),
                                                    r1(max(1.0, lay.move_time * 0.6))))
            continue
        kind = rng.choice(pool)
        if kind == "board":
            add(rng.choice(BOARDS), lay.spot(0), 10, lay.scale, lay.motion_for())
        elif kind == "balloon":
            add(rng.choice((BALLOON_RED, BALLOON_BLUE)), lay.spot(1.5), 10, lay.scale,
                bob(r1(3 + 2 * t), r1(lay.move_time * 1.2)))
        elif kind == "plate":
            add(rng.choice(PLATES), lay.spot(rng.uniform(3, 5)), 10, lay.scale, lay.motion_for("plate"))
        elif kind == "fruit":
            add(rng.choice(FRUIT), lay.spot(1.5), 10, lay.scale, lay.motion_for())
        else:
            add(rng.choice(BOTTLES), lay.spot(1.5), 10, lay.scale, lay.motion_for())
    if t >= 0.3 and rng.random() < 0.5:
        # A nesting target: its layers are worth more the deeper the arrow gets.
        nest_mot = motion(BabyOutsideScale=1, BabyOutsideScore=3, BabyLayerNumber=3, BabyOnceLayerScore=4,
                          BabyOnceLayerScale=0.25)
        out.append(target(NESTING, lay.spot(0, 4), 3, mot=nest_mot))
        scores.append(3 + 3 * 4)
    return out, scores


def arrows_stage(m, t, rng):
    targets, scores = score_targets(m, t, rng, False)
    arrows = len(scores) + 2
    # A ring at the back takes the spare arrows (10 at its centre).
    ring_mot = slide(r1(rng.uniform(2, 4)), r1(3.2 - 1.2 * t)) if t > 0.25 else motion()
    targets.append(target(RING, (r1(rng.uniform(-3, 3)), 0, r1(36 + 36 * t)), scale=r1(max(0.7, 1 - 0.3 * t)),
                          mot=ring_mot))
    best = sum(scores) + 2 * 10
    return 1, arrows, stars_of(m, best), 0, targets


def timed_stage(m, t, rng):
    targets, scores = score_targets(m, t, rng, True)
    return 3, 0, stars_of(m, sum(scores), timed=True), int(45 - 5 * t), targets


ANIMALS = (RHINO, BEAR, RABBIT, LION, DEER, BEAR2)


def animal_stage(m, t, rng):
    lay = Layout(rng, t)
    lay.near = 40 + 20 * t
    count = int(3 + 3 * t) + (1 if is_hard(m) else 0)
    out = []
    if t >= 0.2:
        link = lay.next_link(10 * m)
        x, _, z = lay.spot(0, 4)
        out += [target(TRACK, (x, 8, z + 6), link=link), target(EAGLE, (x, 8, z + 6), link=link,
                                                                 mot=motion([(M_TRACK, R_NONE)]))]
        count -= 1
    for _ in range(count):
        a = rng.choice(ANIMALS)
        x, _, z = lay.spot(0, 9)
        pick = rng.random()
        if a in (RABBIT, DEER) and t >= 0.2 and pick < 0.6:
            mot = motion([(M_JUMP, R_TURN180)], loop=True, JumpDistance=rng.choice((-1, 1)) * r1(4 + 3 * t),
                         JumpTime=r1(2.4 - 0.6 * t), JumpHeight=r1(0.8 + 0.6 * t), JumpNumber=2, OverTurnTime=0.4)
        elif pick < 0.5 + 0.4 * t:
            mot = walk(rng.choice((-1, 1)) * r1(6 + 6 * t), r1(4.5 - 1.5 * t), 0.6)
        elif pick < 0.8:
            mot = rock(r1(6 + 4 * t), 0.4, 2, 2)
        else:
            mot = motion([(M_WAIT, R_SWAY_FRONT)], loop=True, StandWaitTime=1, RockAngle=8, RockTime=0.45)
        out.append(target(a, (x, 0, z), mot=mot))
    n = len([p for p in out if not p.startswith("Target_%d_" % TRACK)])
    best = 10 * n
    return 4, n + 2, stars_of(m, best, eased_t=t), 0, out


def zombie_stage(m, t, rng):
    count = int(4 + 6 * t) + (1 if is_hard(m) else 0)
    out = []
    for i in range(count):
        x = r1(rng.uniform(-8, 8))
        z = r1(70 + 20 * t + i * (44.0 / count) + rng.uniform(0, 4))
        speed = r1(2.2 + 2.0 * t + rng.uniform(-0.2, 0.3))
        if rng.random() < 0.3 + 0.5 * t:
            mot = zombie(speed, sway=r1(6 + 4 * t), sway_time=r1(0.5 - 0.1 * t), x_jitter=r1(2 * t))
        else:
            mot = zombie(speed, x_jitter=r1(1.5 * t))
        out.append(target(ZOMBIE, (x, 0, z), mot=mot))
    return 2, 0, stars_of(m, 10 * count, eased_t=t), 0, out


def hostage_stage(m, t, rng):
    lay = Layout(rng, t)
    count = int(3 + 3 * t) + (1 if is_hard(m) else 0)
    out = []
    show = r1(2.6 - 1.2 * t)
    for i in range(count):
        x, _, z = lay.spot(0, 7)
        wait = r1(2.5 + 1.0 * i + rng.uniform(0, 1))
        if rng.random() < 0.25 + 0.65 * t:
            d = rng.choice((-1, 1)) * r1(3 + 3 * t)
            mot = hostage(0, show, 0.3, slide_distance=d, slide_time=r1(lay.move_time + 0.8))
        else:
            mot = hostage(wait, show, 0.3)
        out.append(target(HOSTAGE, (x, 0, z), 10, scale=r1(max(0.9, lay.scale)) if lay.scale < 1 else 1, mot=mot))
    return 5, 0, stars_of(m, 10 * count), int(45 - 5 * t), out


MAKERS = {1: arrows_stage, 2: zombie_stage, 3: timed_stage, 4: animal_stage, 5: hostage_stage}


def mission_text(m):
    rng = random.Random(7919 * m)
    t = curve_t(m)
    kind = stage_type(m)
    got_type, arrows, stars, time_limit, targets = MAKERS[kind](m, t, rng)
    assert got_type == kind
    return stage(m, kind, stage_map(m), arrows, stars, wind_force(m, t, rng), time_limit, targets)


def coin_row(m):
    c = int(round((90 + m / 3.0) / 5.0)) * 5
    return [int(round(c / 3.0)), int(round(2 * c / 3.0)), c]


def write_coins(root):
    """Rewrites only the StageCoinList lines of tunables.json, one row a line as authored."""
    path = os.path.join(root, "tunables.json")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.index('"StageCoinList": [')
    end = text.index("\n  ]", start) + 4
    rows = ",\n".join("    [%d, %d, %d]" % tuple(coin_row(m)) for m in range(1, LAST + 1))
    text = text[:start] + '"StageCoinList": [\n' + rows + "\n  ]" + text[end:]
    json.loads(text)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    root = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content"))
    stages = os.path.join(root, "stages")
    counts = {}
    for m in range(FIRST, LAST + 1):
        with open(os.path.join(stages, "%d.txt" % m), "w", encoding="utf-8") as f:
            f.write(mission_text(m) + "\n")
        counts[stage_type(m)] = counts.get(stage_type(m), 0) + 1
    write_coins(root)
    print("wrote missions %d-%d to %s (types %s) and %d coin rows" %
          (FIRST, LAST, stages, ", ".join("%d: %d" % kv for kv in sorted(counts.items())), LAST))


if __name__ == "__main__":
    main()
