#!/usr/bin/env python3
"""Interface content of the match screens, all drawn here:

  content/sprites/<name>.png          HUD, result and title sprites (drawn with tools/ui_kit.py)
  content/ui/UIPVEFightPanel.json     the in-stage panel: HUD, pause/help, results
  content/ui/UIManager.json           the interface root: screen hosts, title, flash, waiting, debug
  content/prefabs/effects/<name>.json banners, the star burst, the coin pile and the coin rain

Run from anywhere: python3 tools/ui/make_ui.py
Widget nodes are named after the panel fields that refer to them (see src/engine/ui/LayoutFile.h).
"""
import math
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from ui_kit import (CONTENT, Canvas, bleed, btn, circle, column, everything, field, hexc, hfade,  # noqa: E402
                    image, label, node, polygon, radial, ring, rrect, rrect_ring, rt, segment, sprite_path,
                    star_points, stretch, vgrad, write_json)


def panel(name, w, h, fill_top, fill_bottom, border, radius=24, border_w=4):
    c = Canvas(w, h)
    c.fill(rrect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius), border)
    c.fill(rrect(w / 2, h / 2, w / 2 - 1 - border_w, h / 2 - 1 - border_w, max(2, radius - border_w)),
           vgrad(fill_top, fill_bottom, h))
    c.save(sprite_path(name))


def button(name, w, h, top, bottom, rim):
    c = Canvas(w, h)
    r = h * 0.42
    c.fill(rrect(w / 2, h / 2 + 3, w / 2 - 2, h / 2 - 5, r), hexc("#000000", 0.35))
    c.fill(rrect(w / 2, h / 2, w / 2 - 2, h / 2 - 5, r), rim)
    c.fill(rrect(w / 2, h / 2 - 1, w / 2 - 6, h / 2 - 9, r - 4), vgrad(top, bottom, h))
    # A soft highlight along the top half.
    c.fill(rrect(w / 2, h * 0.32, w / 2 - 16, h * 0.14, h * 0.14), hexc("#ffffff", 0.22))
    c.save(sprite_path(name))


def star(name, size, fill_top, fill_bottom, outline_colour, r_in=0.42):
    c = Canvas(size, size)
    cx = cy = size / 2
    ro = size * 0.48
    outer = star_points(cx, cy + size * 0.03, ro, ro * r_in)
    inner = star_points(cx, cy + size * 0.03, ro - size * 0.07, (ro - size * 0.07) * r_in)
    c.fill(polygon(outer, grow=size * 0.01), outline_colour)
    c.fill(polygon(inner), vgrad(fill_top, fill_bottom, size))
    c.save(sprite_path(name))


GOLD_T, GOLD_B, GOLD_O = hexc("#fff27a"), hexc("#f0a21c"), hexc("#8a4a0c")
GREY_T, GREY_B, GREY_O = hexc("#9aa0a8"), hexc("#6a7078"), hexc("#3a3e44")


def star_row(name, lit, w=420, h=150):
    c = Canvas(w, h)
    for i, (cx, cy, s) in enumerate(((w * 0.2, h * 0.58, 110), (w * 0.5, h * 0.45, 140), (w * 0.8, h * 0.58, 110))):
        t, b, o = (GOLD_T, GOLD_B, GOLD_O) if i < lit else (GREY_T, GREY_B, GREY_O)
        ro = s * 0.48
        outer = star_points(cx, cy, ro, ro * 0.42)
        inner = star_points(cx, cy, ro - s * 0.07, (ro - s * 0.07) * 0.42)
        c.fill(polygon(outer, grow=1.5), o)
        c.fill(polygon(inner), vgrad(t, b, s, cy - ro))
    c.save(sprite_path(name))


def coin(name, size):
    c = Canvas(size, size)
    r = size * 0.46
    m = size / 2
    c.fill(circle(m, m, r), hexc("#9a5a08"))
    c.fill(circle(m, m, r * 0.86), vgrad(hexc("#fff59a"), hexc("#f2a81c"), size))
    c.fill(circle(m, m, r * 0.6) - circle(m, m, r * 0.6 - size * 0.12), hexc("#c8780c", 0.9))
    c.fill(rrect(m, m, size * 0.05, size * 0.2, size * 0.04), hexc("#c8780c"))
    c.save(sprite_path(name))


def sprites():
    dark_t, dark_b = hexc("#1c2838", 0.86), hexc("#0e1620", 0.86)
    panel("hud_mission_box", 400, 196, dark_t, dark_b, hexc("#f4c430", 0.9), radius=22, border_w=3)
    panel("hud_wind_box", 170, 150, dark_t, dark_b, hexc("#7fd0ff", 0.9), radius=22, border_w=3)
    panel("hud_bar_bg", 650, 40, hexc("#05080c", 0.9), hexc("#1a2430", 0.9), hexc("#000000", 0.9), radius=18,
          border_w=3)
    star("hud_star", 64, GOLD_T, GOLD_B, GOLD_O)
    star("star_small", 40, GOLD_T, GOLD_B, GOLD_O)

    # Wind needle: an arrow pointing up, in a ring.
    c = Canvas(96, 96)
    c.fill(ring(48, 48, 42, 2.5), hexc("#7fd0ff", 0.6))
    c.fill(segment(48, 78, 48, 30, 5), hexc("#ffffff"))
    c.fill(polygon([(48, 8), (66, 36), (30, 36)]), hexc("#ff9a2a"))
    c.save(sprite_path("hud_wind_needle"))

    # Pause button: a round dark button with two bars.
    c = Canvas(88, 88)
    c.fill(circle(44, 46, 40), hexc("#000000", 0.35))
    c.fill(circle(44, 44, 40), hexc("#f4c430"))
    c.fill(circle(44, 44, 35), vgrad(hexc("#34465c"), hexc("#1a2432"), 88))
    for bx in (34, 54):
        c.fill(rrect(bx, 44, 5, 17, 3), hexc("#ffffff"))
    c.save(sprite_path("hud_pause"))

    # Score ribbon: a wide band with folded ends.
    w, h = 600, 140
    c = Canvas(w, h)
    for sx in (1, -1):
        tail = [(w / 2 + sx * 230, 30), (w / 2 + sx * 298, 38), (w / 2 + sx * 270, 80), (w / 2 + sx * 298, 122),
                (w / 2 + sx * 230, 114)]
        c.fill(polygon(tail), hexc("#a8321e"))
    c.fill(rrect(w / 2, 66, 250, 48, 10), vgrad(hexc("#ff6a3a"), hexc("#c8281a"), 110, 18))
    c.fill(rrect_ring(w / 2, 66, 240, 38, 8, 1.5), hexc("#ffd27a", 0.8))
    c.save(sprite_path("hud_score_ribbon"))

    # Red warning: clear in the middle, red towards the edges.
    w, h = 150, 260

    def vignette(x, y):
        dx = abs(x - w / 2) / (w / 2)
        dy = abs(y - h / 2) / (h / 2)
        d = max(0.0, min(1.0, (max(dx, dy) ** 2 + 0.35 * (dx * dx + dy * dy)) - 0.35))
        return (0.95, 0.08, 0.05, min(0.85, d * 1.1))
    c = Canvas(w, h)
    c.fill(everything(), field(w, h, vignette))
    c.save(sprite_path("hud_red_vignette"))

    cream_t, cream_b = hexc("#fff8e6"), hexc("#f2dcae")
    panel("ui_panel_result", 620, 760, cream_t, cream_b, hexc("#8a5a2a"), radius=36, border_w=6)
    panel("ui_panel_pause", 600, 520, cream_t, cream_b, hexc("#8a5a2a"), radius=36, border_w=6)
    panel("ui_panel_gm", 640, 720, hexc("#26303c", 0.96), hexc("#141a22", 0.96), hexc("#7fd0ff"), radius=24)
    panel("ui_box_star", 176, 196, hexc("#ffffff", 0.7), hexc("#f6e6c0", 0.7), hexc("#c89a5a"), radius=20, border_w=3)
    panel("ui_box_score", 420, 84, hexc("#6a3a1a", 0.16), hexc("#6a3a1a", 0.24), hexc("#6a3a1a", 0.0), radius=30,
          border_w=1)

    for name, top, bottom in (("ui_ribbon_gold", "#ffcf4a", "#e08a10"), ("ui_ribbon_grey", "#9aa4ae", "#5c646e")):
        w, h = 540, 120
        c = Canvas(w, h)
        for sx in (1, -1):
            tail = [(w / 2 + sx * 200, 26), (w / 2 + sx * 268, 34), (w / 2 + sx * 244, 70),
                    (w / 2 + sx * 268, 106), (w / 2 + sx * 200, 100)]
            c.fill(polygon(tail), hexc(bottom))
        c.fill(rrect(w / 2, 58, 220, 44, 10), vgrad(hexc(top), hexc(bottom), 90, 14))
        c.save(sprite_path(name))

    for k in (1, 2, 3):
        star_row("result_star%d" % k, k)
    for k in (1, 2, 3):
        # Small rows of k stars for the failed panel's boxes.
        w, h = 150, 50
        c = Canvas(w, h)
        for i in range(k):
            cx = w / 2 + (i - (k - 1) / 2) * 44
            c.fill(polygon(star_points(cx, 26, 22, 9.5)), GOLD_O)
            c.fill(polygon(star_points(cx, 26, 19, 8)), vgrad(GOLD_T, GOLD_B, 40, 4))
        c.save(sprite_path("stars_%d" % k))

    coin("icon_coin", 64)
    coin("fx_coin", 48)

    button("btn_green", 240, 92, hexc("#8ee05a"), hexc("#3c9a22"), hexc("#1e5a10"))
    button("btn_blue", 240, 92, hexc("#6ac4ff"), hexc("#2a6ad0"), hexc("#143a78"))
    button("btn_orange", 420, 92, hexc("#ffc24a"), hexc("#f07a10"), hexc("#8a3a06"))
    button("btn_grey", 240, 92, hexc("#c8ced6"), hexc("#7a828c"), hexc("#3a4048"))

    c = Canvas(72, 72)
    c.fill(circle(36, 38, 32), hexc("#000000", 0.3))
    c.fill(circle(36, 36, 32), hexc("#ffffff"))
    c.fill(circle(36, 36, 28), vgrad(hexc("#ff6a5a"), hexc("#c82a1a"), 72))
    c.fill(segment(25, 25, 47, 47, 4.5) | segment(47, 25, 25, 47, 4.5), hexc("#ffffff"))
    c.save(sprite_path("btn_close"))

    c = Canvas(48, 48)
    c.fill(segment(9, 25, 19, 36, 5) | segment(19, 36, 39, 11, 5), hexc("#6aff5a"))
    c.save(sprite_path("icon_tick"))

    # Video icon for the help offer: a screen with a play triangle.
    c = Canvas(140, 140)
    c.fill(rrect(70, 70, 62, 48, 14), vgrad(hexc("#ff8a4a"), hexc("#d8401a"), 140))
    c.fill(polygon([(56, 44), (96, 70), (56, 96)]), hexc("#ffffff"))
    c.save(sprite_path("icon_video"))

    # Title: a sky gradient behind, and a target pierced by an arrow for the logo.
    c = Canvas(16, 256)
    c.fill(everything(), vgrad(hexc("#2a6ad0"), hexc("#8ad0ff"), 256))
    c.save(sprite_path("title_bg"))
    w, h = 520, 360
    c = Canvas(w, h)
    cx, cy = w / 2, 180
    for r, col in ((150, "#ffffff"), (138, "#e0282e"), (108, "#ffffff"), (80, "#e0282e"), (52, "#ffffff"),
                   (26, "#f4c430")):
        c.fill(circle(cx, cy, r), hexc(col))
    c.fill(segment(60, 320, cx - 4, cy + 4, 6), hexc("#6a3a1a"))
    c.fill(polygon([(cx + 6, cy - 6), (cx - 30, cy + 8), (cx - 8, cy + 30)]), hexc("#3a3e44"))
    for i in range(3):
        o = i * 16
        c.fill(polygon([(72 + o, 300 - o), (40 + o, 296 - o), (52 + o, 330 - o), (82 + o, 316 - o)]), hexc("#f4c430"))
    c.save(sprite_path("title_logo"))

    # Star burst: rays around a glow.
    s = 320
    c = Canvas(s, s)
    m = s / 2
    c.fill(circle(m, m, 70), radial((1, 0.95, 0.6, 1), m, m, 80, lambda d: max(0.0, 0.9 - d / 80)))
    for i in range(12):
        a = math.radians(i * 30)
        reach = 150 if i % 2 == 0 else 110
        c.fill(segment(m + math.cos(a) * 40, m + math.sin(a) * 40, m + math.cos(a) * reach, m + math.sin(a) * reach,
                       6 if i % 2 == 0 else 4), hexc("#fff2a0", 0.85))
    c.save(sprite_path("fx_burst"))

    # Banner ribbon for the end-of-stage messages.
    w, h = 720, 180
    c = Canvas(w, h)
    c.fill(rrect(w / 2, h / 2, w / 2 - 4, 64, 20), hfade((0.05, 0.08, 0.12, 0.78), lambda t: t ** 0.35))
    c.fill(rrect_ring(w / 2, h / 2, w / 2 - 40, 58, 16, 1.5), hexc("#f4c430", 0.7))
    c.save(sprite_path("fx_banner"))


# --- the in-stage panel ---

def mission_box():
    # Stars sit at x = share x 334 - 300 from ProgressBox's centre; the bar's frame is 650 units
    # wide (its fill's right offset runs from -650 to 0) and is scaled by 334/650 to span them.
    bar = node("BarFrame", [rt((650, 40), (-300, 0), pivot=(0, 0.5)), image("hud_bar_bg", raycast=False)], [
        node("PointProfess", [rt((-8, -12), anchor=(0, 0), anchor_max=(1, 1)),
                              image(color="#ffc83a", raycast=False)])], scale=334 / 650)
    stars = [node("ImgStar%d" % k, [rt((46, 46), (-300 + 334 * k / 3, 2)), image("hud_star", raycast=False)])
             for k in (1, 2, 3)]
    progress = node("ProgressBox", [rt((1, 1), (335, -160), anchor=(0, 1))], [bar] + stars)
    top = (0, 1)
    return node("Ga_MissionData", [rt((400, 196), (16, -16), anchor=top, pivot=(0, 1)),
                                   image("hud_mission_box", raycast=False)], [
        label("Txt_Target", "目标分数: <color=#ffff00>0</color>", 30, (22, -16), (360, 44), align="MiddleLeft",
              anchor=top, pivot=(0, 1), outline=True),
        label("Txt_Point", "<color=#ffff00>0</color>/0", 40, (22, -64), (190, 54), align="MiddleLeft", anchor=top,
              pivot=(0, 1), outline=True),
        label("Txt_ArrowTitle", "箭", 20, (212, -64), (66, 54), color="#bfe6ff", align="MiddleRight", anchor=top,
              pivot=(0, 1)),
        label("Txt_ArrowNumber", "0/0", 38, (284, -64), (104, 54), align="MiddleLeft", anchor=top, pivot=(0, 1),
              outline=True),
        node("Img_TimeLine", [rt((356, 10), (22, -124), anchor=top, pivot=(0, 1)),
                              image(color="#5ad0ff", raycast=False, imageType="Filled", fillMethod="Horizontal")]),
        progress])


def wind_box():
    return node("WindBox", [rt((170, 150), (-100, -196), anchor=(1, 1)), image("hud_wind_box", raycast=False)], [
        node("GaWindJD", [rt((88, 88), (0, 18)), image("hud_wind_needle", raycast=False)]),
        label("Txt_WindForce", "风速 0.0", 28, (0, -50), (160, 40), outline=True)])


def pause_panel():
    return node("GaWatchVideoForHelp", [stretch(), image(color="#000000a0")], [
        node("WV_Panel", [rt((600, 520), (0, 40)), image("ui_panel_pause")], [
            node("WV_Ribbon", [rt((540, 120), (0, 250)), image("ui_ribbon_gold", raycast=False)], [
                label("WV_Txt_Title", "暂停", 46, (0, 4), (420, 80), outline=True, outline_color="#8a4a0c")]),
            node("Ga_ImgHelp", [rt((140, 140), (0, 90)), image("icon_video", raycast=False)]),
            label("WV_Txt_Pause", "游戏已暂停", 40, (0, 60), (520, 60), color="#5a3a1a"),
            label("WV_Txt_Contiune", "观看视频获得帮助", 32, (0, -30), (520, 50), color="#7a5a3a"),
            btn("WV_Btn_Leave", "离开", (-140, -160), "btn_grey"),
            btn("WV_Btn_Resume", "继续", (140, -160), "btn_green"),
            btn("WV_Btn_WatchVideo", "观看视频", (140, -160), "btn_orange", size=(240, 92), active=False),
            node("WV_Btn_Close", [rt((72, 72), (262, 222)), image("btn_close")])])],
        active=False)


def success_panel():
    return node("SuccessPanel", [stretch()], [
        node("SP_BG", [rt((620, 760), (0, 30)), image("ui_panel_result")], [
            node("SP_Ribbon", [rt((540, 120), (0, 370)), image("ui_ribbon_gold", raycast=False)], [
                label("TxtSP_MissionName", "关卡1", 46, (0, 4), (400, 80), outline=True, outline_color="#8a4a0c")]),
            node("ImgSP_Star", [rt((420, 150), (0, 215)), image("result_star3", raycast=False)]),
            label("SP_Title", "挑战成功!", 44, (0, 80), (500, 60), color="#c8501a"),
            node("SP_ScoreBox", [rt((420, 84), (0, 2)), image("ui_box_score", raycast=False)], [
                label("SP_ScoreLabel", "得分", 34, (-120, 0), (140, 60), color="#6a4a2a"),
                label("TxtSP_Score", "0", 48, (70, 0), (220, 70), color="#3a2a1a", align="MiddleLeft")]),
            node("SP_MoneyBox", [rt((420, 84), (0, -90)), image("ui_box_score", raycast=False)], [
                node("SP_CoinIcon", [rt((56, 56), (-120, 0)), image("icon_coin", raycast=False)]),
                label("TxtSP_Money", "0", 48, (70, 0), (220, 70), color="#c87a0c", align="MiddleLeft")]),
            btn("BtnSP_Video", "看视频 金币翻倍", (0, -184), "btn_orange", size=(420, 92), font=34),
            btn("BtnSP_Menu", "返回", (-140, -296), "btn_blue"),
            btn("BtnSP_Next", "下一关", (140, -296), "btn_green"),
            node("BtnSP_Close", [rt((72, 72), (272, 352)), image("btn_close")])])],
        active=False)


def failed_panel():
    boxes = []
    for k, x in ((1, -196), (2, 0), (3, 196)):
        boxes.append(node("FP_GaStar%d" % k, [rt((176, 196), (x, -105)), {"type": "CanvasGroup"},
                                             image("ui_box_star", raycast=False)], [
            node("Stars", [rt((150, 50), (0, 62)), image("stars_%d" % k, raycast=False)]),
            label("FP_TxtStar%d" % k, "0", 40, (0, 6), (160, 56), color="#3a2a1a"),
            label("FP_NeedLabel", "分", 22, (0, -28), (160, 30), color="#7a5a3a"),
            node("FP_CoinIcon", [rt((38, 38), (-38, -68)), image("icon_coin", raycast=False)]),
            label("FP_TxtMoney%d" % k, "0", 30, (40, -68), (96, 44), color="#c87a0c", align="MiddleLeft")]))
    return node("FailedPanel", [stretch()], [
        node("FP_BG", [rt((620, 760), (0, 30)), image("ui_panel_result")], [
            node("FP_Ribbon", [rt((540, 120), (0, 370)), image("ui_ribbon_grey", raycast=False)], [
                label("TxtFP_MissionName", "关卡1", 46, (0, 4), (400, 80), outline=True, outline_color="#3a3e44")]),
            label("FP_Title", "挑战失败", 52, (0, 240), (500, 70), color="#c8281a"),
            node("FP_ScoreBox", [rt((420, 84), (0, 140)), image("ui_box_score", raycast=False)], [
                label("FP_ScoreLabel", "得分", 34, (-120, 0), (140, 60), color="#6a4a2a"),
                label("TxtFP_Score", "0", 48, (70, 0), (220, 70), color="#3a2a1a", align="MiddleLeft")]),
            label("FP_Hint", "达到分数即可获得星星和金币", 28, (0, 60), (560, 44), color="#7a5a3a"),
            *boxes,
            btn("BtnFP_Menu", "返回", (-140, -296), "btn_blue"),
            btn("BtnFP_Retry", "重试", (140, -296), "btn_green"),
            node("BtnFP_Close", [rt((72, 72), (272, 352)), image("btn_close")])])],
        active=False)


def fight_panel():
    comp = {"type": "UIPVEFightPanel", "Sprite_Star1": "result_star1", "Sprite_Star2": "result_star2",
            "Sprite_Star3": "result_star3"}
    return node("UIPVEFightPanel", [stretch(), comp], [
        node("RedPanel", [stretch(), image("hud_red_vignette", color="#ffffff00", raycast=False)]),
        mission_box(),
        wind_box(),
        node("BtnReturnMenu", [rt((88, 88), (-60, -60), anchor=(1, 1)), image("hud_pause")]),
        node("Img_GetScoreBG1", [rt((600, 140), (0, 250)), image("hud_score_ribbon", raycast=False)], active=False),
        label("Txt_GetScore1", "0", 72, (0, 256), (600, 110), color="#fff27a", outline=True,
              outline_color="#6a1a0ae0"),
        pause_panel(),
        node("ResultPanel", [stretch(), image(color="#000000a8")], [success_panel(), failed_panel()], active=False)])


# --- the interface root ---

def title():
    return column(node("GaGameTitle", [stretch()], [
        bleed(node("ImgBG", [stretch(), image("title_bg")])),
        node("GGT_Logo", [rt((520, 360), (0, 170)), {"type": "RawImage", "texture": "title_logo",
                                                      "raycastTarget": False}]),
        label("GGT_Name", "Quelvar", 96, (0, -60), (600, 130), color="#fff27a", outline=True,
              outline_color="#8a3a06"),
        label("GGT_Txt", "点击屏幕开始", 40, (0, -330), (600, 70), outline=True, outline_color="#1a3a78")]))


def gm_panel():
    rows = []
    switches = (("Infinite", "无限箭/时间"), ("DoubleScore", "双倍得分"), ("NoWind", "无风"), ("NoBowInertia", "无惯性"))
    for i, (key, caption) in enumerate(switches):
        y = 230 - i * 100
        rows.append(btn("Btn" + key, caption, (-40, y), "btn_blue", size=(380, 84), font=32))
        rows.append(node("Choose" + key, [rt((48, 48), (200, y)), image("icon_tick", raycast=False)], active=False))
    grants = (("UnlockAllStage", "解锁全部关卡"), ("DoubleCoin", "金币翻倍"), ("DoubleDiamond", "钻石翻倍"),
              ("DoubleLive", "体力翻倍"))
    for i, (key, caption) in enumerate(grants):
        x, y = (-140 if i % 2 == 0 else 140), -190 - (i // 2) * 100
        rows.append(btn("Btn" + key, caption, (x, y), "btn_green", size=(260, 84), font=28))
    return node("GMPanel", [stretch(), image(color="#000000b0")], [
        node("GM_BG", [rt((640, 720), (0, 0)), image("ui_panel_gm")], [
            label("GM_Title", "调试", 44, (0, 310), (400, 60), outline=True)] + rows + [
            node("BtnGMClose", [rt((72, 72), (282, 322)), image("btn_close")])])],
        active=False)


def ui_manager():
    hosts = [column(node(name, [stretch()])) for name in ("MainMenuHost", "ChallengeHost", "EquipmentHost")]
    comp = {"type": "UIManager",
            "SpriteList_Coin": ["icon_coin", "icon_coin", "icon_coin"],
            "SpriteList_Diamond": [], "SpriteList_Live": [], "SpriteList_Arrow": [], "SpriteList_Time": []}
    return node("UIManager", [stretch(), comp], hosts + [
        column(node("PopupHost", [stretch()])),
        title(),
        node("FMP_ImgMessageBG", [rt((600, 120), (0, 200)), image("fx_banner", raycast=False)], active=False),
        label("FMP_TxtMessage", "", 40, (0, 200), (560, 80)),
        label("FMP_TxtCountDown", "", 60, (0, 80), (200, 90)),
        node("FMP_ImgCountDown", [rt((120, 120), (0, 80)), image(raycast=False)], active=False),
        node("GaWaitingPanel", [stretch(), image(color="#000000a0")], [
            label("WaitingText", "请稍候...", 40, (0, 0), (500, 70), outline=True)], active=False),
        btn("BtnGM", "GM", (-70, 150), "btn_grey", size=(110, 70), font=30, anchor=(1, 0)),
        gm_panel(),
        node("ImgFlash", [stretch(), {"type": "Canvas", "overrideSorting": True, "sortingOrder": 110},
                          image(color="#ffffff00", raycast=False)], active=False)])


# --- effects ---

def motion(**kw):
    c = {"type": "UIEffectMotion"}
    c.update(kw)
    return c


def banner(name, caption, color, outline, seconds):
    return node(name, [rt((750, 220), (0, 120)), {"type": "DestroyByTime", "destroyTime": seconds}], [
        node("Ribbon", [rt((720, 180)), image("fx_banner", raycast=False),
                        motion(popIn=0.3, hideAt=3.0, fadeOut=0.4)], [
            label("Text", caption, 88, (0, 4), (700, 130), color=color, outline=True, outline_color=outline)])])


def effects():
    out = {}
    out["ready_go"] = node("ready_go", [rt((750, 220), (0, 120)), {"type": "DestroyByTime", "destroyTime": 5}], [
        node("Ready", [rt((720, 180)), image("fx_banner", raycast=False), motion(popIn=0.3, hideAt=2.3, fadeOut=0.3)],
             [label("Text", "READY", 96, (0, 4), (700, 130), color="#fff27a", outline=True,
                    outline_color="#8a3a06")]),
        node("Go", [rt((720, 180)), image("fx_banner", raycast=False),
                    motion(delay=2.5, popIn=0.25, hideAt=3.7, fadeOut=0.4)],
             [label("Text", "GO!", 120, (0, 4), (700, 150), color="#8effa0", outline=True,
                    outline_color="#0a5a1a")])])
    out["finish"] = banner("finish", "FINISH", "#ffffff", "#2a6ad0", 5)
    out["time_up"] = banner("time_up", "TIME UP", "#ffd27a", "#8a3a06", 5)
    out["youareDead"] = banner("youareDead", "YOU ARE DEAD", "#ff5a4a", "#3a0a0a", 5)
    out["JS_par"] = node("JS_par", [rt((320, 320)), {"type": "DestroyByTime", "destroyTime": 2}], [
        node("Burst", [rt((320, 320)), image("fx_burst", raycast=False),
                       motion(moveTime=0.8, scaleTo=1.6, spin=60, hideAt=1.2, fadeOut=0.6)], scale=0.4)])
    # A pile of coins around the star picture, kept until the next success.
    rng = random.Random(7)
    coins = []
    for i in range(9):
        x = -150 + i * 37.5
        y = -66 - abs(math.sin(i * 1.3)) * 10
        coins.append(node("Coin%d" % i, [rt((44, 44), (x, y)), image("fx_coin", raycast=False),
                                         motion(delay=0.04 * i, popIn=0.25)]))
    out["JS_Gold"] = node("JS_Gold", [rt((400, 200))], coins)
    # Coin rain across the whole screen, from above the top edge to below the bottom.
    drops = []
    for i in range(26):
        x = rng.uniform(-350, 350)
        y = rng.uniform(700, 900)
        size = rng.choice((40, 48, 56))
        drops.append(node("Drop%d" % i, [rt((size, size), (x, y)), image("fx_coin", raycast=False),
                                         motion(delay=rng.uniform(0, 0.6), moveBy=[rng.uniform(-40, 40),
                                                                                   -rng.uniform(1500, 1700)],
                                                moveTime=rng.uniform(1.1, 1.4), spin=rng.choice((-360, 360)))]))
    out["CoinRain"] = node("CoinRain", [stretch(), {"type": "DestroyByTime", "destroyTime": 2}], drops)
    return out


def main():
    if "--layouts-only" not in sys.argv:
        sprites()
    write_json(os.path.join(CONTENT, "ui", "UIPVEFightPanel.json"), fight_panel())
    write_json(os.path.join(CONTENT, "ui", "UIManager.json"), ui_manager())
    for name, tree in effects().items():
        write_json(os.path.join(CONTENT, "prefabs", "effects", name + ".json"), tree)
    print("wrote the match interface sprites, 2 layouts and %d effects under %s" % (len(effects()), CONTENT))


if __name__ == "__main__":
    main()
