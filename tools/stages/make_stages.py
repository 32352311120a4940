#!/usr/bin/env python3
"""Writes content/stages/<n>.txt, the stage texts of the twenty missions.

Every number is written the way the game's own writer writes it (shortest text, "." decimal
point), and every motion text carries every key, so a stage never depends on the motion values
of its target templates. Run from anywhere: python3 tools/stages/make_stages.py

Conventions the templates are built to: the ground is local y 0 under the target parent and
the player's eye is at (0, 6.8, 0) looking along +Z; a template's root is the foot of the
object, so y > 0 lifts it (bottles and fruit on posts, balloons, plates and birds in the air).
Animals face +X, the way they first walk; IsOverTurn starts one facing -X. A looping pattern
needs a step that takes time: a loop of steps that all finish at once would never yield.
"""
import os

# Template numbers (the scene's templates are named "Target_<n>").
BOTTLES = (1, 2, 3)
FRUIT = (4, 5, 9, 10, 29, 30, 31)
BOARDS = (7, 11, 33, 34, 35, 36, 37, 40, 43)
PLATES = (14, 15, 16, 17, 18, 19, 20)
RHINO, BEAR, RABBIT, LION, DEER, EAGLE, BEAR2 = 21, 22, 23, 24, 25, 26, 27
RING, FRAGILE_RING = 44, 45
BALLOON_RED, BALLOON_BLUE = 46, 47
HOSTAGE = 48
ZOMBIE = 49
NESTING = 50
TRACK = 51

# Animation_Move
M_NONE, M_HORIZONTAL, M_VERTICAL, M_JUMP, M_CIRCLE, M_TRACK, M_WAIT, M_ZOMBIE = range(8)
# Animation_Rotate
(R_NONE, R_TURN180, R_YAW_ONCE, R_YAW_SPIN, R_PITCH_ONCE, R_PITCH_SPIN, R_ROLL, R_LIE, R_ROCK,
 R_WAIT, R_SWAY_SIDE, R_SWAY_FRONT, R_STAND) = range(13)

FLOAT_KEYS = ["MoveDistance", "MoveTime", "MoveSpeed", "RollSpeed", "RotateSpeed", "RotateAngle",
              "RotateTime", "OverTurnTime", "StandWaitTime", "LieWaitTime", "LieTime", "RockAngle",
              "RockTime", "RockNumber", "JumpDistance", "JumpTime", "JumpHeight", "JumpNumber",
              "BabyOutsideScale", "BabyOutsideScore", "BabyLayerNumber", "BabyOnceLayerScore",
              "BabyOnceLayerScale", "ZombieRandomX"]


def num(v):
    """A number as the game writes it; content sticks to short decimals."""
    v = float(v)
    if v == int(v):
        return str(int(v))
    text = repr(v)
    assert "e" not in text and len(text.replace("-", "").replace(".", "").lstrip("0")) <= 7, text
    return text


def motion(steps=(), new_type=0, loop=False, loop_ignore=False, loop_from_first=False,
           over_turn=False, **values):
    for key in values:
        assert key in FLOAT_KEYS, key
    parts = ["[AnimationNumber:%d]" % len(steps)]
    for i, (move, rotate) in enumerate(steps):
        parts.append("[AnimationListMove%d:%d]" % (i, move))
        parts.append("[AnimationListRotate%d:%d]" % (i, rotate))
    parts.append("[NewType:%d]" % new_type)
    for key, flag in (("IsLoop", loop), ("LoopIgnore", loop_ignore),
                      ("LoopFromFirst", loop_from_first), ("IsOverTurn", over_turn)):
        parts.append("[%s:%s]" % (key, "True" if flag else "False"))
    for key in FLOAT_KEYS:
        parts.append("[%s:%s]" % (key, num(values.get(key, 0))))
    return " ".join(parts)


STILL = motion()


def target(number, pos, score=0, scale=1, link=0, mot=STILL):
    if not isinstance(scale, tuple):
        scale = (scale, scale, scale)
    pieces = ["Target", str(number)] + [num(c) for c in pos] + [num(c) for c in scale] + \
        [str(score), str(link), mot]
    for p in pieces:
        assert "," not in p and "_" not in p, p
    return "_".join(pieces)


def stage(stage_id, stage_type, stage_map, arrows, stars, wind, time_limit, targets, wind_dir=0):
    fields = ["StageID_%d" % stage_id, "StageType_%d" % stage_type, "StageMap_%d" % stage_map,
              "ArrowNumber_%d" % arrows, "Star1_%d" % stars[0], "Star2_%d" % stars[1],
              "Star3_%d" % stars[2], "WindForce_%s" % num(wind), "WindDirection_%d" % wind_dir,
              "TimeLimit_%d" % time_limit, "TargetContect_" + ",".join(targets)]
    return ",".join(fields)


# --- motion patterns used by several stages ---

def slide(distance, seconds, **kw):
    """Back and forth along x."""
    return motion([(M_HORIZONTAL, R_NONE)], loop=True, MoveDistance=distance, MoveTime=seconds, **kw)


def bob(distance, seconds, **kw):
    """Up and down."""
    return motion([(M_VERTICAL, R_NONE)], loop=True, MoveDistance=distance, MoveTime=seconds, **kw)


def walk(distance, seconds, turn, **kw):
    """Walks along x, turns round, walks back."""
    return motion([(M_HORIZONTAL, R_TURN180)], loop=True, MoveDistance=distance, MoveTime=seconds,
                  OverTurnTime=turn, **kw)


def rock(angle, quarter, times, wait):
    """Rocks on its base, pauses, rocks again."""
    return motion([(M_WAIT, R_ROCK)], loop=True, RockAngle=angle, RockTime=quarter,
                  RockNumber=times, StandWaitTime=wait)


def hostage(wait, lie_wait, lie_time, slide_distance=0, slide_time=0):
    """A hostage board that rises, shows itself for lie_wait seconds and lies down again."""
    move = M_HORIZONTAL if slide_distance else M_WAIT
    return motion([(move, R_STAND)], new_type=1, loop=True, StandWaitTime=wait,
                  LieWaitTime=lie_wait, LieTime=lie_time, MoveDistance=slide_distance,
                  MoveTime=slide_time)


def zombie(speed, sway=0, sway_time=0, x_jitter=0):
    """Walks towards the player; a swaying zombie re-aims its walk after every sway."""
    if sway:
        return motion([(M_ZOMBIE, R_SWAY_SIDE)], loop=True, MoveSpeed=speed, RockAngle=sway,
                      RockTime=sway_time, ZombieRandomX=x_jitter)
    # Without a timed half a looping zombie step would restart at once, for ever: it plays once
    # and its walk runs on by itself.
    return motion([(M_ZOMBIE, R_NONE)], MoveSpeed=speed, ZombieRandomX=x_jitter)


def on_track():
    """Rides the track of the carrier with the same link number; the carrier comes first."""
    return motion([(M_TRACK, R_NONE)])


STAGES = []

# 1. Tutorial: one still ring, near, no wind.
STAGES.append(stage(1, 1, 1, 5, (20, 35, 45), 0, 0, [
    target(RING, (0, 0, 20)),
]))

# 2. A still ring and a sliding one; a breath of wind.
STAGES.append(stage(2, 1, 1, 5, (20, 35, 45), 2, 0, [
    target(RING, (-3, 0, 24)),
    target(RING, (2, 0, 30), mot=slide(4, 2.5)),
]))

# 3. Timed: bottles and fruit on posts, some rocking or bobbing.
STAGES.append(stage(3, 3, 1, 0, (20, 40, 60), 3, 45, [
    target(1, (-4, 1.5, 22), 10),
    target(2, (-1.5, 1.5, 24), 10, mot=rock(12, 0.3, 2, 1.5)),
    target(3, (1.5, 1.5, 24), 10),
    target(4, (4, 1.5, 22), 10, mot=bob(1.5, 1.8)),
    target(5, (0, 2.5, 30), 10, mot=rock(10, 0.25, 1, 2)),
    target(9, (3, 1.5, 32), 10, mot=slide(-3, 2)),
]))

# 4. Animals: a hopping rabbit, a grazing deer, a bear that walks and turns.
STAGES.append(stage(4, 4, 1, 5, (10, 18, 25), 3, 0, [
    target(RABBIT, (-5, 0, 28), mot=motion([(M_JUMP, R_TURN180)], loop=True, JumpDistance=5,
                                           JumpTime=2, JumpHeight=0.8, JumpNumber=4,
                                           OverTurnTime=0.4)),
    target(DEER, (3, 0, 36), mot=motion([(M_WAIT, R_WAIT)], loop=True, StandWaitTime=3)),
    target(BEAR, (-2, 0, 44), mot=walk(6, 4, 0.8)),
]))

# 5. Zombie hunt at dusk on the farm.
STAGES.append(stage(5, 2, 1, 0, (15, 25, 35), 2, 0, [
    target(ZOMBIE, (-4, 0, 70), mot=zombie(2)),
    target(ZOMBIE, (3, 0, 78), mot=zombie(2.2, sway=8, sway_time=0.5)),
    target(ZOMBIE, (0, 0, 90), mot=zombie(2.4)),
    target(ZOMBIE, (6, 0, 96), mot=zombie(2, sway=10, sway_time=0.6, x_jitter=1)),
]))

# 6. Timed hostages: three boards rising in turn.
STAGES.append(stage(6, 5, 1, 0, (10, 20, 30), 2, 45, [
    target(HOSTAGE, (-4, 0, 26), 10, mot=hostage(4, 2.5, 0.4)),
    target(HOSTAGE, (0, 0, 30), 10, mot=hostage(5, 2.5, 0.4)),
    target(HOSTAGE, (4, 0, 26), 10, mot=hostage(6, 2.5, 0.4)),
]))

# 7. Boards that drop flat and stand again, and a fragile ring further back.
STAGES.append(stage(7, 1, 1, 6, (20, 35, 50), 4, 0, [
    target(7, (-4, 0, 28), 5, mot=motion([(M_WAIT, R_LIE)], loop=True, StandWaitTime=2,
                                         LieTime=0.3, LieWaitTime=1.5)),
    target(11, (4, 0, 28), 5, mot=motion([(M_HORIZONTAL, R_LIE)], loop=True, MoveDistance=-3,
                                          MoveTime=2.5, LieTime=0.3, LieWaitTime=1)),
    target(RING, (0, 0, 36), mot=slide(3, 3)),
    target(FRAGILE_RING, (-1, 0, 44)),
]))

# 8. Timed: plates in the air, spinning and rolling, and two balloons.
STAGES.append(stage(8, 3, 2, 0, (25, 45, 60), 4, 45, [
    target(14, (-5, 4, 30), 10, mot=motion([(M_WAIT, R_YAW_SPIN)], loop=True, StandWaitTime=2,
                                           RotateSpeed=180)),
    target(15, (0, 5, 34), 10, mot=motion([(M_CIRCLE, R_PITCH_SPIN)], RotateSpeed=120)),
    target(16, (5, 4, 30), 10, mot=motion([(M_HORIZONTAL, R_ROLL)], loop=True, MoveDistance=-6,
                                          MoveTime=3, RollSpeed=240)),
    target(17, (-2, 3, 38), 10, mot=bob(2, 1.5)),
    target(BALLOON_RED, (3, 2, 26), 5, mot=bob(3, 3)),
    target(BALLOON_BLUE, (-3, 2, 26), 5, mot=bob(3, 2.5)),
    target(18, (2, 6, 42), 15, scale=0.8, mot=slide(5, 2)),
]))

# 9. Animals: a charging rhino, a resting lion, a swaying bear and an eagle on its round.
STAGES.append(stage(9, 4, 2, 6, (12, 22, 32), 5, 0, [
    target(TRACK, (0, 8, 50), link=1),
    target(EAGLE, (0, 8, 50), link=1, mot=on_track()),
    target(RHINO, (-8, 0, 46), mot=walk(16, 3, 0.6)),
    target(LION, (5, 0, 40), mot=motion([(M_WAIT, R_WAIT)], loop=True, StandWaitTime=4)),
    target(BEAR2, (-3, 0, 56), mot=motion([(M_NONE, R_SWAY_FRONT)], loop=True, RockAngle=8,
                                           RockTime=0.5)),
]))

# 10. Zombie hunt in the forest: six, some swaying.
STAGES.append(stage(10, 2, 2, 0, (20, 35, 50), 4, 0, [
    target(ZOMBIE, (-6, 0, 72), mot=zombie(2.4, sway=8, sway_time=0.5)),
    target(ZOMBIE, (-2, 0, 80), mot=zombie(2.6)),
    target(ZOMBIE, (2, 0, 76), mot=zombie(2.5, sway=6, sway_time=0.4)),
    target(ZOMBIE, (6, 0, 86), mot=zombie(2.8)),
    target(ZOMBIE, (-4, 0, 100), mot=zombie(3, sway=10, sway_time=0.5, x_jitter=1.5)),
    target(ZOMBIE, (4, 0, 108), mot=zombie(3.2)),
]))

# 11. Timed hostages: four boards, two of them sliding while they stand.
STAGES.append(stage(11, 5, 2, 0, (15, 30, 40), 5, 40, [
    target(HOSTAGE, (-5, 0, 30), 10, mot=hostage(3.5, 2, 0.35)),
    target(HOSTAGE, (-1, 0, 36), 10, mot=hostage(0, 2, 0.35, slide_distance=4, slide_time=3.5)),
    target(HOSTAGE, (3, 0, 32), 10, mot=hostage(4.5, 1.8, 0.35)),
    target(HOSTAGE, (6, 0, 40), 10, mot=hostage(0, 1.8, 0.35, slide_distance=-5, slide_time=4)),
]))

# 12. A nesting target that shrinks as it is hit, rings that turn their faces away.
STAGES.append(stage(12, 1, 2, 6, (25, 40, 50), 6, 0, [
    target(NESTING, (0, 0, 34), 2, mot=motion(BabyOutsideScale=1.2, BabyOutsideScore=2,
                                              BabyLayerNumber=3, BabyOnceLayerScore=3,
                                              BabyOnceLayerScale=0.3)),
    target(RING, (-5, 0, 40), mot=motion([(M_WAIT, R_NONE), (M_WAIT, R_YAW_ONCE)], loop=True,
                                         StandWaitTime=2, RotateAngle=90, RotateTime=0.6)),
    target(RING, (5, 0, 40), mot=motion([(M_WAIT, R_PITCH_ONCE)], loop=True, StandWaitTime=2.5,
                                        RotateAngle=80, RotateTime=0.5)),
]))

# 13. Timed: leaping and rolling fruit, balloons drifting up.
STAGES.append(stage(13, 3, 2, 0, (15, 35, 55), 6, 40, [
    target(10, (-6, 1, 30), 10, mot=motion([(M_JUMP, R_NONE)], loop=True, JumpDistance=4,
                                           JumpTime=1.6, JumpHeight=1.5, JumpNumber=2)),
    target(29, (6, 1, 32), 10, mot=motion([(M_HORIZONTAL, R_ROLL)], loop=True, MoveDistance=-5,
                                          MoveTime=2.5, RollSpeed=300)),
    target(30, (0, 1.5, 36), 15, scale=0.8, mot=motion([(M_JUMP, R_TURN180)], loop=True,
                                                       JumpDistance=-3, JumpTime=1.2,
                                                       JumpHeight=2, JumpNumber=1,
                                                       OverTurnTime=0.3)),
    target(31, (-3, 1.5, 42), 15, scale=0.8, mot=rock(15, 0.2, 3, 1)),
    target(BALLOON_RED, (4, 1, 40), 10, scale=0.9, mot=bob(5, 4)),
    target(BALLOON_BLUE, (-5, 1, 44), 10, scale=0.9, mot=bob(5, 3.5)),
    target(BALLOON_RED, (2, 1, 48), 10, scale=0.8, mot=bob(4, 3)),
]))

# 14. Animals further out: a bounding deer, a rabbit on a run, a rocking rhino, a prowling lion.
STAGES.append(stage(14, 4, 2, 6, (12, 22, 32), 7, 0, [
    target(TRACK, (-4, 0, 48), link=2),
    target(RABBIT, (-4, 0, 48), link=2, mot=on_track()),
    target(DEER, (6, 0, 56), mot=motion([(M_JUMP, R_TURN180)], loop=True, over_turn=True,
                                        JumpDistance=-8, JumpTime=2.4, JumpHeight=1.2,
                                        JumpNumber=3, OverTurnTime=0.5)),
    target(RHINO, (0, 0, 64), mot=rock(6, 0.4, 2, 2)),
    target(LION, (-8, 0, 60), mot=walk(12, 4, 0.6)),
]))

# 15. Zombie hunt in the town: eight, faster.
STAGES.append(stage(15, 2, 3, 0, (25, 45, 65), 7, 0, [
    target(ZOMBIE, (-7, 0, 74), mot=zombie(3)),
    target(ZOMBIE, (-3, 0, 80), mot=zombie(3.2, sway=8, sway_time=0.4)),
    target(ZOMBIE, (1, 0, 72), mot=zombie(2.8)),
    target(ZOMBIE, (5, 0, 84), mot=zombie(3.4, sway=6, sway_time=0.35)),
    target(ZOMBIE, (8, 0, 92), mot=zombie(3)),
    target(ZOMBIE, (-5, 0, 100), mot=zombie(3.6, sway=10, sway_time=0.45, x_jitter=2)),
    target(ZOMBIE, (0, 0, 110), mot=zombie(3.8)),
    target(ZOMBIE, (4, 0, 118), mot=zombie(4, sway=8, sway_time=0.4)),
]))

# 16. Timed hostages: five boards, quick to hide, one sliding far out.
STAGES.append(stage(16, 5, 3, 0, (20, 35, 50), 8, 40, [
    target(HOSTAGE, (-6, 0, 34), 10, mot=hostage(3, 1.5, 0.3)),
    target(HOSTAGE, (-2, 0, 40), 10, mot=hostage(3.5, 1.4, 0.3)),
    target(HOSTAGE, (2, 0, 36), 10, mot=hostage(4, 1.5, 0.3)),
    target(HOSTAGE, (6, 0, 42), 10, mot=hostage(2.5, 1.2, 0.25)),
    target(HOSTAGE, (0, 0, 50), 15, scale=0.9, mot=hostage(0, 1.5, 0.3, slide_distance=6,
                                                            slide_time=3)),
]))

# 17. Small boards far out, turning, swaying and sliding in patterns.
STAGES.append(stage(17, 1, 3, 7, (30, 50, 65), 9, 0, [
    target(33, (-6, 0, 50), 10, scale=0.8,
           mot=motion([(M_HORIZONTAL, R_NONE), (M_VERTICAL, R_NONE), (M_NONE, R_NONE),
                       (M_WAIT, R_NONE)], loop=True, MoveDistance=2.5, MoveTime=1.5)),
    target(34, (-2, 0, 56), 10, scale=0.8,
           mot=motion([(M_WAIT, R_SWAY_SIDE)], loop=True, StandWaitTime=0.5, RockAngle=15,
                      RockTime=0.3)),
    target(35, (2, 0, 56), 10, scale=0.8,
           mot=motion([(M_HORIZONTAL, R_NONE), (M_WAIT, R_YAW_ONCE), (M_HORIZONTAL, R_NONE)],
                      loop=True, loop_ignore=True, MoveDistance=2, MoveTime=1.2,
                      StandWaitTime=0.8, RotateAngle=180, RotateTime=0.8)),
    # Starts with its back turned and keeps turning a quarter at a time.
    target(36, (6, 0, 50), 10, scale=0.8,
           mot=motion([(M_WAIT, R_YAW_ONCE)], loop=True, loop_from_first=True, over_turn=True,
                      StandWaitTime=1.2, RotateAngle=90, RotateTime=0.4)),
    target(37, (0, 0, 64), 20, scale=0.7, mot=slide(6, 2.2)),
    target(RING, (0, 0, 70), scale=0.8,
           mot=motion([(M_WAIT, R_SWAY_FRONT)], loop=True, StandWaitTime=1, RockAngle=12,
                      RockTime=0.35)),
]))

# 18. Timed: plates and bottles riding a track, plates spinning far out.
STAGES.append(stage(18, 3, 3, 0, (35, 60, 90), 10, 35, [
    target(TRACK, (0, 3, 44), link=3),
    target(19, (0, 3, 44), 15, link=3, mot=on_track()),
    target(TRACK, (-6, 1.5, 52), link=4),
    target(1, (-6, 1.5, 52), 15, link=4, mot=on_track()),
    target(20, (6, 5, 50), 15, scale=0.8, mot=motion([(M_VERTICAL, R_YAW_SPIN)], loop=True,
                                                     MoveDistance=2.5, MoveTime=1.5,
                                                     RotateSpeed=360)),
    target(2, (3, 1.5, 48), 10, scale=0.9, mot=slide(-4, 1.6)),
    target(3, (-2, 1.5, 58), 15, scale=0.8, mot=rock(14, 0.2, 2, 0.8)),
    target(BALLOON_BLUE, (8, 1, 56), 10, scale=0.8, mot=bob(6, 3)),
    target(14, (-8, 6, 60), 20, scale=0.7, mot=motion([(M_CIRCLE, R_PITCH_SPIN)], RotateSpeed=200)),
]))

# 19. Animals far out in a strong wind: an eagle's circuit, two bears, a lion and a deer.
STAGES.append(stage(19, 4, 3, 6, (15, 28, 40), 11, 0, [
    target(TRACK, (4, 10, 70), link=5),
    target(EAGLE, (4, 10, 70), link=5, mot=on_track()),
    target(BEAR, (-10, 0, 66), mot=walk(14, 4.5, 0.7)),
    target(BEAR2, (8, 0, 74), mot=motion([(M_WAIT, R_SWAY_FRONT)], loop=True, StandWaitTime=1,
                                         RockAngle=10, RockTime=0.4)),
    target(LION, (0, 0, 80), mot=walk(-10, 3, 0.5, over_turn=True)),
    target(DEER, (-4, 0, 90), mot=motion([(M_JUMP, R_TURN180)], loop=True, JumpDistance=7,
                                         JumpTime=2, JumpHeight=1.5, JumpNumber=2,
                                         OverTurnTime=0.4)),
]))

# 20. The finale: small boards, a travelling nesting target, a fragile ring, far and windy.
STAGES.append(stage(20, 1, 3, 7, (30, 50, 65), 12, 0, [
    target(TRACK, (0, 2, 60), link=6),
    target(NESTING, (0, 2, 60), 3, link=6, mot=motion([(M_TRACK, R_NONE)], BabyOutsideScale=1,
                                                      BabyOutsideScore=3, BabyLayerNumber=3,
                                                      BabyOnceLayerScore=4,
                                                      BabyOnceLayerScale=0.25)),
    target(40, (-7, 0, 66), 15, scale=0.7,
           mot=motion([(M_WAIT, R_LIE), (M_HORIZONTAL, R_NONE)], loop=True, StandWaitTime=1,
                      LieTime=0.25, LieWaitTime=1.2, MoveDistance=4, MoveTime=1.5)),
    target(43, (7, 0, 72), 15, scale=0.7,
           mot=motion([(M_HORIZONTAL, R_PITCH_ONCE)], loop=True, MoveDistance=-5, MoveTime=1.8,
                      RotateAngle=360, RotateTime=1.8)),
    target(FRAGILE_RING, (0, 0, 84), scale=0.8, mot=slide(5, 2.5)),
    target(BALLOON_RED, (-3, 2, 78), 10, scale=0.7, mot=bob(5, 2.5)),
]))


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "stages")
    os.makedirs(root, exist_ok=True)
    for text in STAGES:
        stage_id = int(text.split(",", 1)[0][len("StageID_"):])
        with open(os.path.join(root, "%d.txt" % stage_id), "w", encoding="utf-8") as f:
            f.write(text + "\n")
    print("wrote %d stage texts to %s" % (len(STAGES), os.path.normpath(root)))


if __name__ == "__main__":
    main()
