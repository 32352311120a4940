#!/usr/bin/env python3
"""The popups and the tutorial, all drawn here:

  content/sprites/popups/<name>.png   icons, reward pictures (reward_<kind>_<level>), rays, tutorial art
  content/ui/UISupplePanel.json       the in-stage supplement: +3 arrows or +15 s
  content/ui/UINoLivePanel.json       out of lives: one life for a video
  content/ui/UIShopPanel.json         the currency shop screen with its three video offers
  content/ui/UIInComePanel.json       what was just received
  content/ui/UITutorialPanel.json     the guided first stage

Run from anywhere: python3 tools/ui/make_popups.py
The panels, ribbons and buttons come from make_ui.py's sprites, so every screen looks of a piece.
Widget nodes are named after the panel fields that refer to them (see src/engine/ui/LayoutFile.h).
"""
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from ui_kit import (CONTENT, Canvas, bleed, btn, circle, field, hexc, image, label, node,  # noqa: E402
                    polygon, ring, rrect, rt, segment, sprite_path, star_points, stretch, text, union, vgrad,
                    write_json)


def save(c, name):
    c.save(sprite_path(name, "popups"))


# --- icons: each draws one item of its kind at (cx, cy) with size s ---


def draw_coin(c, cx, cy, s):
    r = s * 0.46
    c.fill(circle(cx, cy + s * 0.04, r), hexc("#000000", 0.25))
    c.fill(circle(cx, cy, r), hexc("#9a5a08"))
    c.fill(circle(cx, cy, r * 0.86), vgrad(hexc("#fff59a"), hexc("#f2a81c"), 2 * r, cy - r))
    c.fill(ring(cx, cy, r * 0.62, s * 0.03), hexc("#c8780c", 0.9))
    c.fill(rrect(cx, cy, s * 0.06, s * 0.2, s * 0.04), hexc("#c8780c"))


def diamond_points(cx, cy, s):
    w, top, mid, bot = s * 0.46, cy - s * 0.3, cy - s * 0.1, cy + s * 0.42
    return [(cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w, mid), (cx, bot), (cx - w, mid)]


def draw_diamond(c, cx, cy, s):
    pts = diamond_points(cx, cy, s)
    c.fill(polygon([(x, y + s * 0.03) for x, y in pts]), hexc("#000000", 0.25))
    c.fill(polygon(pts, grow=s * 0.02), hexc("#1a4a9a"))
    c.fill(polygon(pts, grow=-s * 0.02), vgrad(hexc("#bff4ff"), hexc("#2a8aff"), s * 0.72, cy - s * 0.3))
    # Facets: a lighter crown and two bright cuts.
    crown = [(cx - s * 0.22, cy - s * 0.28), (cx + s * 0.22, cy - s * 0.28), (cx + s * 0.12, cy - s * 0.1),
             (cx - s * 0.12, cy - s * 0.1)]
    c.fill(polygon(crown), hexc("#ffffff", 0.45))
    c.fill(segment(cx - s * 0.12, cy - s * 0.1, cx, cy + s * 0.36, s * 0.012), hexc("#ffffff", 0.5))
    c.fill(segment(cx + s * 0.12, cy - s * 0.1, cx, cy + s * 0.36, s * 0.012), hexc("#ffffff", 0.3))


def heart(cx, cy, s, grow=0.0):
    """Two circles and a point below them; grow widens (narrows, when negative) it all round."""
    r = s * 0.24
    tri = [(cx - s * 0.44, cy - s * 0.02), (cx, cy - s * 0.14), (cx + s * 0.44, cy - s * 0.02), (cx, cy + s * 0.42)]
    return union(circle(cx - r * 0.95, cy - s * 0.1, r + grow), circle(cx + r * 0.95, cy - s * 0.1, r + grow),
                 polygon(tri, grow=grow))


def draw_heart(c, cx, cy, s):
    c.fill(heart(cx, cy + s * 0.03, s), hexc("#000000", 0.25))
    c.fill(heart(cx, cy, s), hexc("#8a0a1a"))
    c.fill(heart(cx, cy, s, grow=-s * 0.04), vgrad(hexc("#ff8a8a"), hexc("#e01a2a"), s * 0.8, cy - s * 0.34))
    c.fill(circle(cx - s * 0.22, cy - s * 0.16, s * 0.08), hexc("#ffffff", 0.55))


def draw_arrow(c, x0, y0, x1, y1, s):
    """An arrow from the nock (x0, y0) to the tip (x1, y1); s sets its thickness."""
    dx, dy = x1 - x0, y1 - y0
    n = math.hypot(dx, dy)
    ux, uy = dx / n, dy / n
    px, py = -uy, ux
    hx, hy = x1 - ux * s * 0.9, y1 - uy * s * 0.9
    c.fill(segment(x0, y0, hx, hy, s * 0.13), hexc("#8a5a2a"))
    c.fill(segment(x0, y0, hx, hy, s * 0.07), hexc("#d8a060"))
    head = [(x1, y1), (hx + px * s * 0.38, hy + py * s * 0.38), (hx - px * s * 0.38, hy - py * s * 0.38)]
    c.fill(polygon(head), hexc("#c8ced6"))
    c.fill(polygon(head, grow=-s * 0.06), hexc("#eef2f6"))
    for k in (0.0, 0.35):
        bx, by = x0 + ux * s * (0.2 + k), y0 + uy * s * (0.2 + k)
        for sgn in (1, -1):
            fx, fy = bx + px * sgn * s * 0.42 - ux * s * 0.3, by + py * sgn * s * 0.42 - uy * s * 0.3
            fin = [(bx, by), (fx, fy), (fx + ux * s * 0.45, fy + uy * s * 0.45), (bx + ux * s * 0.5, by + uy * s * 0.5)]
            c.fill(polygon(fin), hexc("#e0282e"))


def draw_clock(c, cx, cy, s):
    r = s * 0.44
    c.fill(circle(cx, cy + s * 0.03, r), hexc("#000000", 0.25))
    c.fill(circle(cx, cy, r), hexc("#1a5a9a"))
    c.fill(circle(cx, cy, r * 0.84), vgrad(hexc("#ffffff"), hexc("#d8e8f4"), 2 * r, cy - r))
    for i in range(12):
        a = math.radians(i * 30)
        l0 = r * (0.62 if i % 3 == 0 else 0.7)
        c.fill(segment(cx + math.sin(a) * l0, cy - math.cos(a) * l0, cx + math.sin(a) * r * 0.78,
                       cy - math.cos(a) * r * 0.78, s * 0.018), hexc("#34465c"))
    c.fill(segment(cx, cy, cx, cy - r * 0.55, s * 0.035), hexc("#34465c"))
    c.fill(segment(cx, cy, cx + r * 0.42, cy + r * 0.1, s * 0.03), hexc("#e0282e"))
    c.fill(circle(cx, cy, s * 0.04), hexc("#34465c"))


def reward_sprites():
    """reward_<kind>_<level>: one item at level 1, a small heap at 2, a big one at 3."""
    size = 180
    layouts = {1: [(0.5, 0.5, 0.8)], 2: [(0.36, 0.56, 0.62), (0.64, 0.44, 0.62)],
               3: [(0.3, 0.6, 0.52), (0.7, 0.6, 0.52), (0.5, 0.38, 0.56)]}
    for level, items in layouts.items():
        for kind, draw in (("coin", draw_coin), ("diamond", draw_diamond), ("live", draw_heart),
                           ("time", draw_clock)):
            c = Canvas(size, size)
            for fx, fy, fs in items:
                draw(c, fx * size, fy * size, fs * size)
            save(c, "reward_%s_%d" % (kind, level))
        c = Canvas(size, size)
        count = {1: 3, 2: 5, 3: 7}[level]
        for i in range(count):
            t = (i - (count - 1) / 2) / max(1, count - 1)
            x0, y0 = size * (0.22 + t * 0.3), size * 0.86
            x1, y1 = size * (0.62 + t * 0.3), size * 0.14
            draw_arrow(c, x0, y0, x1, y1, size * 0.16)
        save(c, "reward_arrow_%d" % level)


def sprites():
    for name, draw in (("icon_diamond", draw_diamond), ("icon_heart", draw_heart)):
        c = Canvas(64, 64)
        draw(c, 32, 32, 60)
        save(c, name)

    reward_sprites()

    # Rays behind the reward: soft wedges around a glow, drawn small (the popup scales them by 4).
    s = 160
    c = Canvas(s, s)
    m = s / 2

    def rays(x, y):
        a = math.atan2(y - m, x - m)
        d = math.hypot(x - m, y - m) / m
        wedge = 0.5 + 0.5 * math.cos(a * 10)
        alpha = max(0.0, 1 - d) * (0.25 + 0.75 * wedge ** 3)
        return (1.0, 0.93, 0.55, min(1.0, alpha * 0.9))
    c.fill(circle(m, m, m - 1), field(s, s, rays))
    save(c, "income_light")

    # A round "+" button.
    c = Canvas(64, 64)
    c.fill(circle(32, 34, 28), hexc("#000000", 0.3))
    c.fill(circle(32, 32, 28), hexc("#1e5a10"))
    c.fill(circle(32, 31, 24), vgrad(hexc("#8ee05a"), hexc("#3c9a22"), 64))
    c.fill(rrect(32, 32, 14, 4, 2) | rrect(32, 32, 4, 14, 2), hexc("#ffffff"))
    save(c, "btn_plus")

    # A dark pill for counters and the tutorial's messages.
    for name, w, h, fill, border in (("pill_dark", 300, 72, hexc("#1c2838", 0.85), hexc("#f4c430", 0.9)),
                                     ("pill_light", 300, 72, hexc("#6a3a1a", 0.18), hexc("#6a3a1a", 0.0))):
        c = Canvas(w, h)
        c.fill(rrect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, h / 2 - 1), border)
        c.fill(rrect(w / 2, h / 2, w / 2 - 4, h / 2 - 4, h / 2 - 4), fill)
        save(c, name)

    # Popup and shop card panels, in the result panel's cream.
    for name, w, h in (("popup_panel", 600, 640), ("shop_card", 640, 210)):
        c = Canvas(w, h)
        r, b = (36, 6) if h > 300 else (28, 4)
        c.fill(rrect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, r), hexc("#8a5a2a"))
        c.fill(rrect(w / 2, h / 2, w / 2 - 1 - b, h / 2 - 1 - b, r - b), vgrad(hexc("#fff8e6"), hexc("#f2dcae"), h))
        save(c, name)

    # The tutorial's dark explanation panel, in the HUD's boxes' colours.
    w, h = 660, 330
    c = Canvas(w, h)
    c.fill(rrect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, 30), hexc("#f4c430", 0.9))
    c.fill(rrect(w / 2, h / 2, w / 2 - 5, h / 2 - 5, 26), vgrad(hexc("#1c2838", 0.92), hexc("#0e1620", 0.92), h))
    save(c, "panel_dark")

    # Tutorial: the hit mark (a target drawn in light colours, so a black tint makes a silhouette).
    s = 80
    c = Canvas(s, s)
    for r, col in ((38, "#ffffff"), (33, "#ff6a5a"), (25, "#ffffff"), (17, "#ff6a5a"), (9, "#ffe27a")):
        c.fill(circle(40, 40, r), hexc(col))
    save(c, "tut_hit")

    # A finger pressing, with a ring where it touches.
    w, h = 160, 180
    c = Canvas(w, h)
    c.fill(ring(62, 52, 40, 4), hexc("#ffffff", 0.6))
    c.fill(ring(62, 52, 24, 3), hexc("#ffffff", 0.85))

    def finger(grow=0.0):
        return union(segment(62, 56, 62, 120, 17 + grow), rrect(92, 140, 44 + grow, 36 + grow, 22 + grow),
                     segment(84, 104, 84, 126, 15 + grow), segment(106, 108, 106, 128, 14 + grow),
                     segment(126, 114, 126, 132, 13 + grow))
    c.fill(finger(3), hexc("#6a3a1a"))
    c.fill(finger(), vgrad(hexc("#ffe6c8"), hexc("#f0b882"), h))
    save(c, "tut_hand")

    # The pass picture: a golden badge with three stars.
    s = 320
    c = Canvas(s, s)
    m = s / 2
    c.fill(circle(m, m + 6, 132), hexc("#000000", 0.25))
    c.fill(circle(m, m, 132), hexc("#8a4a0c"))
    c.fill(circle(m, m, 122), vgrad(hexc("#fff27a"), hexc("#f0a21c"), s))
    c.fill(ring(m, m, 104, 3), hexc("#c8780c", 0.8))
    for cx, cy, r in ((m - 62, m + 14, 34), (m + 62, m + 14, 34), (m, m - 18, 46)):
        outer = star_points(cx, cy, r, r * 0.42)
        c.fill(polygon(outer, grow=2), hexc("#8a4a0c"))
        c.fill(polygon(outer), hexc("#ffffff"))
    save(c, "tut_pass")


# --- layouts ---

PANEL_TITLE_OUTLINE = "#8a4a0c"


def dim(name, children, active=False):
    return bleed(node(name, [stretch(), image(color="#000000b0")], children, active=active))


def ribbon(text_node_name, caption, y, grey=False):
    return node("Ribbon", [rt((540, 120), (0, y)), image("ui_ribbon_grey" if grey else "ui_ribbon_gold",
                                                         raycast=False)], [
        label(text_node_name, caption, 44, (0, 4), (440, 80), outline=True,
              outline_color="#3a3e44" if grey else PANEL_TITLE_OUTLINE)])


# Buttons carry no Button component: the panels' click listeners are their buttons' only handlers.


def close_button(name, pos):
    return node(name, [rt((72, 72), pos), image("btn_close")])


def icon_button(name, caption, pos, sprite, icon, size=(240, 92), font=34, active=True, text_color="#ffffff",
                icon_size=50):
    """A button with a small icon left of its caption."""
    return node(name, [rt(size, pos), image(sprite)], [
        node("Icon", [rt((icon_size, icon_size), (-size[0] / 2 + 44, 3)), image(icon, raycast=False)]),
        node("Text", [rt((size[0] - 90, size[1] - 16), (24, 3)),
                      text(caption, font, text_color, "MiddleCenter", outline=True, outline_color="#00000080")])],
        active=active)


def supple_panel():
    buy = icon_button("BtnBuy", "10", (-137.7, -150), "btn_green", "icon_diamond", font=40)
    # The grey cover sits on the buy button and moves with it.
    buy["children"].append(node("BtnBlack", [rt((240, 92)), image("btn_grey")], [
        node("Icon", [rt((50, 50), (-76, 3)), image("icon_diamond", color="#ffffffa0", raycast=False)]),
        node("Text", [rt((150, 76), (24, 3)), text("10", 40, "#e8ecf0", outline=True, outline_color="#00000060")])],
        active=False))
    return node("UISupplePanel", [stretch(), {"type": "UISupplePanel"}], [
        dim("This_Ga", [
            node("ImgBG", [rt((600, 540), (0, 30)), image("popup_panel")], [
                ribbon("Txt_Title", "箭的数量不足!", 262),
                node("DiamondBar", [rt((280, 72), (0, 164)), image("pill_dark", raycast=False)], [
                    node("DiamondIcon", [rt((56, 56), (-104, 0)), image("icon_diamond", raycast=False)]),
                    label("Txt_Diamond", "0", 38, (-4, 2), (140, 60), outline=True),
                    node("BtnAddDiamond", [rt((72, 72), (108, 0)), image("btn_plus")])]),
                node("Img_Icon", [rt((170, 170), (-80, 28)), image("reward_arrow_1", raycast=False,
                                                                    preserveAspect=True)]),
                label("Txt_Number", "+3", 72, (110, 28), (240, 110), color="#f07a10", outline=True,
                      outline_color="#ffffff"),
                label("SupplyHint", "用钻石购买或观看视频继续挑战", 28, (0, -78), (540, 44), color="#7a5a3a"),
                buy,
                icon_button("BtnWV", "免费", (137.7, -150), "btn_orange", "icon_video", size=(240, 92), font=38),
                close_button("BtnClose", (266, 248))])])])


def no_live_panel():
    return node("UINoLivePanel", [stretch(), {"type": "UINoLivePanel"}], [
        dim("This_Ga", [
            node("NL_BG", [rt((600, 560), (0, 30)), image("popup_panel")], [
                ribbon("NL_Title", "体力不足", 260),
                node("NL_Heart", [rt((180, 180), (0, 90)), image("reward_live_1", raycast=False)]),
                label("NL_Text", "体力用完了!\n观看一段视频即可获得1点体力", 32, (0, -50), (540, 110),
                      color="#5a3a1a"),
                icon_button("BtnWatchVideo", "看视频 +1体力", (0, -180), "btn_orange", "icon_video",
                            size=(420, 92), font=34),
                close_button("BtnClose", (266, 246))])])])


def shop_card(name, y, icon, caption, btn_name):
    return node(name, [rt((640, 210), (0, y)), image("shop_card", raycast=False)], [
        node("Glow", [rt((190, 190), (-220, 0)), image("income_light", color="#ffffffb0", raycast=False)]),
        node("Icon", [rt((170, 170), (-220, 0)), image(icon, raycast=False)]),
        label("Caption", caption, 44, (10, 40), (300, 64), color="#3a2a1a", align="MiddleLeft"),
        label("Free", "观看视频免费领取", 26, (10, -4), (300, 40), color="#7a5a3a", align="MiddleLeft"),
        icon_button(btn_name, "领取", (160, -58), "btn_orange", "icon_video", size=(220, 80), font=32,
                    icon_size=44)])


def shop_panel():
    return bleed(node("UIShopPanel", [stretch(), {"type": "UIShopPanel"}, image(color="#2a3a4ce0")], [
        node("ShopRibbon", [rt((540, 120), (0, 430)), image("ui_ribbon_gold", raycast=False)], [
            label("ShopTitle", "商店", 48, (0, 4), (400, 80), outline=True, outline_color=PANEL_TITLE_OUTLINE)]),
        shop_card("CardDiamond", 230, "reward_diamond_2", "钻石 ×10", "BtnAddDia"),
        shop_card("CardCoin", 0, "reward_coin_3", "金币 ×500", "BtnAddCoin"),
        shop_card("CardLive", -230, "reward_live_1", "体力 ×1", "BtnAddLift")]))


def income_panel():
    return node("UIInComePanel", [stretch(), {"type": "UIInComePanel"}], [
        dim("This_Ga", [
            node("ImgBG", [rt((600, 720), (0, 40))], [
                node("ImgLight1", [rt((150, 150), (0, 60)), image("income_light", raycast=False)]),
                node("ImgLight2", [rt((150, 150), (0, 60)), image("income_light", color="#ffffff80",
                                                                   raycast=False)]),
                node("Ribbon", [rt((540, 120), (0, 300)), image("ui_ribbon_gold", raycast=False)], [
                    label("InCome_Title", "恭喜获得", 46, (0, 4), (420, 80), outline=True,
                          outline_color=PANEL_TITLE_OUTLINE)]),
                node("ImgIcon", [rt((180, 180), (0, 60)), image("reward_coin_1", raycast=False)]),
                label("Txt_Number", "0", 68, (0, -110), (400, 96), color="#fff27a", outline=True,
                      outline_color="#8a3a06"),
                btn("BtnOK", "确定", (0, -250), "btn_green")])])])


WIND_TEXT = ("<color=#ffe27a>有风了!</color>\n箭头是风吹的方向，数字是风力大小。\n"
             "风会把箭往左吹，\n瞄准时要往右边偏一点。\n\n<color=#ffe27a>点击屏幕继续</color>")


def tutorial_panel():
    top = (0.5, 1)
    ga_top = node("Ga_Top", [rt((680, 200), (0, -120), anchor=top, pivot=(0.5, 1))], [
        node("TopTag", [rt((240, 60), (-105, -10), anchor=top, pivot=(0.5, 1)), image("pill_dark", raycast=False)], [
            label("TopTagText", "新手教学", 32, (0, 1), (220, 50), color="#ffe27a")]),
        # Left of centre, so the wind box that lands top right never covers it.
        node("TopMessageBG", [rt((470, 100), (-105, -84), anchor=top, pivot=(0.5, 1)),
                              image("pill_dark", raycast=False)], [
            label("Txt_TopMessage", "", 38, (-70, 2), (290, 70), outline=True),
            node("ImgHit1", [rt((68, 68), (110, 0)), image("tut_hit", raycast=False)]),
            node("ImgHit2", [rt((68, 68), (188, 0)), image("tut_hit", raycast=False)])])])
    press = node("Ga_Press", [rt((640, 300), (0, 240), anchor=(0.5, 0), pivot=(0.5, 0))], [
        node("Hand", [rt((160, 180), (40, 60)), image("tut_hand", raycast=False)]),
        node("PressBG", [rt((620, 120), (0, -80)), image("pill_dark", raycast=False)], [
            label("PressText", "按住屏幕拉弓，拖动瞄准\n松开手指射出箭", 34, (0, 2), (580, 100), outline=True)])])
    wind = node("GaWind", [rt((200, 176), (0, 230)), image("hud_wind_box", raycast=False)], [
        node("WindJD", [rt((104, 104), (0, 22)), image("hud_wind_needle", raycast=False)]),
        label("Txt_WindForce", "1.5", 36, (0, -58), (180, 48), outline=True)])
    passed = bleed(node("ImgPass", [stretch(), image(color="#000000b0", raycast=False)], [
        node("PassPanel", [rt((640, 330), (0, -150)), image("panel_dark", raycast=False)], [
            label("PassTitle", "教学完成!", 72, (0, 80), (600, 100), color="#fff27a", outline=True,
                  outline_color="#8a3a06"),
            label("PassText", "你已经学会射箭和看风了", 36, (0, -10), (600, 60)),
            label("PassTap", "点击屏幕继续", 34, (0, -100), (600, 60), color="#ffe27a")]),
        node("PassBadge", [rt((320, 320), (0, 200)), image("tut_pass", raycast=False)])]))
    return node("UITutorialPanel", [stretch(), {"type": "UITutorialPanel"}], [
        bleed(node("ImgBG", [stretch(), image(color="#00000060", raycast=False, enabled=False)])),
        # The explanation's panel hangs under the dimming, which shows and hides with the text.
        bleed(node("ImgWindBG", [stretch(), image(color="#000000a0", raycast=False)], [
            node("WindTextBG", [rt((660, 330), (0, -70)), image("panel_dark", raycast=False)])])),
        ga_top,
        press,
        node("GaWindMB", [rt((170, 150), (-100, -196), anchor=(1, 1))]),
        wind,
        node("Txt_Wind", [rt((620, 300), (0, -70)), text(WIND_TEXT, 34, "#ffffff", "MiddleCenter", outline=True)]),
        passed])


def main():
    if "--layouts-only" not in sys.argv:
        sprites()
    layouts = {"UISupplePanel": supple_panel(), "UINoLivePanel": no_live_panel(), "UIShopPanel": shop_panel(),
               "UIInComePanel": income_panel(), "UITutorialPanel": tutorial_panel()}
    for name, tree in layouts.items():
        write_json(os.path.join(CONTENT, "ui", name + ".json"), tree)
    print("wrote the popup sprites and %d layouts under %s" % (len(layouts), CONTENT))


if __name__ == "__main__":
    main()
