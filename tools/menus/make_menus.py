#!/usr/bin/env python3
"""Content of the screens outside a stage, all drawn here:

  content/sprites/map/map_point_*    mission points, stars and banners (the map's tiles: make_map.py)
  content/sprites/menu/*.png         the main menu bars, avatars, settings and shop pieces
  content/sprites/icons/<mesh>.png   equipment icons, one per equipmentMeshName of the catalogue
  content/ui/UIMainMenuPanel.json    the frame: top bar, content area, bottom bar, fade, avatars
  content/ui/UIChallengePanel.json   the map screen and the mission info panel
  content/ui/UIEquipmentPanel.json   the equipment shop (a template the main menu copies)
  content/ui/UISettingPanel.json     the settings popup

Run from anywhere: python3 tools/menus/make_menus.py [--layouts-only]
The mission points come from make_map.py, which draws the path they sit on, so the two agree.
Widget nodes are named after the panel fields that refer to them (see src/engine/ui/LayoutFile.h).
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, ".."))
from ui_kit import (CONTENT, Canvas, bleed, btn, circle, ellipse, everything, hexc, image, label, node,  # noqa: E402
                    outline, pic, polygon, radial_outline, rect, ring, rrect, rrect_ring, rt, segment, sprite_path,
                    star_points, stretch, union, vgrad, write_json)

# The map's geometry, points and tile art come from make_map.py (all missions).
from make_map import MAP_H, MAP_W, POINTS_OFFSET, TILE_H, hard, mission_points, tile_sprites  # noqa: E402
SIDE_W = 900            # a mirrored tile beside the map, for windows up to 2550 units wide


# --- small sprites ---


def disc_button(name, top, bottom, rim, size=100, ring_colour=None, lock=False):
    c = Canvas(size, size)
    m = size / 2
    c.fill(circle(m, m + 4, m - 6), hexc("#000000", 0.3))
    c.fill(circle(m, m, m - 6), rim)
    c.fill(circle(m, m, m - 13), vgrad(top, bottom, size))
    c.fill(ellipse(m, m * 0.62, m * 0.55, m * 0.22), hexc("#ffffff", 0.25))
    if ring_colour:
        c.fill(ring(m, m, m - 3, 2.5), ring_colour)
    if lock:
        c.fill(rrect_ring(m, m - 8, 11, 13, 9, 3.5), hexc("#e8e8e8"))
        c.fill(rrect(m, m + 8, 17, 13, 4), hexc("#e8e8e8"))
        c.fill(circle(m, m + 6, 4), hexc("#6a7078"))
    c.save(sprite_path(name, "map"))


def star_row_small(name, lit):
    w, h = 120, 40
    c = Canvas(w, h)
    gold_t, gold_b, gold_o = hexc("#fff27a"), hexc("#f0a21c"), hexc("#8a4a0c")
    grey_t, grey_b, grey_o = hexc("#c8ced6"), hexc("#8a929c"), hexc("#4a5058")
    for i in range(3):
        cx, cy = 22 + i * 38, 22 if i != 1 else 18
        t, b, o = (gold_t, gold_b, gold_o) if i < lit else (grey_t, grey_b, grey_o)
        c.fill(polygon(star_points(cx, cy, 18, 7.6)), o)
        c.fill(polygon(star_points(cx, cy, 15, 6.3)), vgrad(t, b, 30, cy - 15))
    c.save(sprite_path(name, "map"))


def banner(folder, name, w, h, top, bottom, rim):
    c = Canvas(w, h)
    c.fill(polygon([(6, 6), (w - 6, 6), (w - 24, h / 2), (w - 6, h - 6), (6, h - 6), (24, h / 2)]), rim)
    inner = [(14, 11), (w - 16, 11), (w - 32, h / 2), (w - 16, h - 11), (14, h - 11), (30, h / 2)]
    c.fill(polygon(inner), vgrad(top, bottom, h))
    c.save(sprite_path(name, folder))


def rounded(folder, name, w, h, top, bottom, border=None, radius=20, bw=3):
    c = Canvas(w, h)
    if border:
        c.fill(rrect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius), border)
        c.fill(rrect(w / 2, h / 2, w / 2 - 1 - bw, h / 2 - 1 - bw, max(2, radius - bw)), vgrad(top, bottom, h))
    else:
        c.fill(rrect(w / 2, h / 2, w / 2 - 1, h / 2 - 1, radius), vgrad(top, bottom, h))
    c.save(sprite_path(name, folder))


def face(name, skin, hair, shirt, style):
    s = 128
    c = Canvas(s, s)
    m = s / 2
    disc = circle(m, m, 62)
    c.fill(disc, vgrad(hexc("#9ad8ff"), hexc("#4a9ae0"), s))
    c.fill(circle(m, 148, 56) & disc, hexc(shirt))
    if style == "long":
        c.fill(rrect(m, 70, 40, 40, 26) & disc, hexc(hair))
    c.fill(ellipse(m, 62, 32, 36), hexc(skin))
    if style == "cap":
        c.fill(ellipse(m, 36, 36, 18), hexc(hair))
        c.fill(rrect(m + 22, 42, 22, 5, 4), hexc(hair))
    elif style == "spiky":
        pts = [(m - 34, 52), (m - 30, 22), (m - 16, 34), (m - 6, 14), (m + 6, 32), (m + 18, 16), (m + 26, 34),
               (m + 36, 26), (m + 34, 52), (m, 40)]
        c.fill(polygon(pts), hexc(hair))
    else:
        c.fill(ellipse(m, 40, 36, 22) & rect(0, 46, s, s), hexc(hair))
    for ex in (m - 12, m + 12):
        c.fill(circle(ex, 62, 4.5), hexc("#2a1a10"))
    c.fill(ring(m, 70, 12, 2.2) & rect(0, 74, s, s), hexc("#a83a2a"))
    c.fill(circle(m - 20, 74, 5), hexc("#ff8a8a", 0.5))
    c.fill(circle(m + 20, 74, 5), hexc("#ff8a8a", 0.5))
    c.fill(ring(m, m, 61, 2.5), hexc("#ffffff"))
    c.save(sprite_path(name, "menu"))


def icon(kind, tier):
    """Equipment icon: tier 1..6 gets richer colours."""
    s = 128
    c = Canvas(s, s)
    woods = ["#b07a3a", "#9a5a2a", "#7a4a22", "#5a3a22", "#2a3038", "#3a1a4a"]
    accents = ["#c8c8c8", "#d8b048", "#48a8d8", "#58c858", "#e05a3a", "#f0c020"]
    wood, accent = hexc(woods[tier - 1]), hexc(accents[tier - 1])
    if kind == "Bow":
        # A recurve bow standing upright with its string, drawn as a thick arc.
        c.fill(segment(56, 12, 56, 116, 1.6), hexc("#f4f0e0"))
        c.fill(ring(118, 64, 84, 6.5) & rect(26, 0, s, s) & rect(0, 12, s, 116), wood)
        c.fill(rrect(35, 64, 8, 14, 4), accent)
        for ty in (14, 114):
            c.fill(circle(52, ty, 5), accent)
    elif kind == "Arrow":
        ax, ay, bx, by = 22, 108, 104, 24
        c.fill(segment(ax, ay, bx, by, 4), wood)
        c.fill(polygon([(bx + 12, by - 12), (bx - 16, by - 2), (bx - 2, by + 16)]), accent)
        feather = hexc("#f4f0e0") if tier < 4 else accent
        for off in (0, 12):
            c.fill(polygon([(ax + off + 2, ay - off - 2), (ax + off - 16, ay - off - 20), (ax + off + 6, ay - off - 18)]),
                   feather)
            c.fill(polygon([(ax + off + 2, ay - off - 2), (ax + off + 20, ay - off + 16), (ax + off + 18, ay - off - 6)]),
                   feather)
    else:
        # A scope: a tube with two rings and a lens.
        c.fill(rrect(64, 64, 46, 15, 10), vgrad(hexc("#5a606a"), wood, 40, 50))
        c.fill(rrect(22, 64, 10, 22, 5), wood)
        c.fill(rrect(106, 64, 10, 24, 5), wood)
        c.fill(rrect(52, 64, 5, 18, 2), accent)
        c.fill(rrect(78, 64, 5, 18, 2), accent)
        c.fill(ellipse(113, 64, 4, 18), hexc("#8ad8ff"))
        c.fill(rrect(64, 92, 16, 6, 3), hexc("#3a3e44"))
    # Tier pips along the bottom.
    for i in range(tier):
        c.fill(circle(64 + (i - (tier - 1) / 2) * 12, 121, 4), accent)
    c.save(sprite_path("%s_%d" % (kind, tier), "icons"))


def round_button(c, top, bottom):
    """A 110-pixel disc with a white rim and a shadow, for the menu's side buttons."""
    c.fill(circle(55, 59, 48), hexc("#000000", 0.3))
    c.fill(circle(55, 55, 48), hexc("#ffffff"))
    c.fill(circle(55, 55, 43), vgrad(hexc(top), hexc(bottom), 110))


def menu_sprites():
    # Bars.
    # The bars fill their whole rectangles (a clear edge would show the black behind the menus).
    c = Canvas(16, 130)
    c.fill(everything(), vgrad(hexc("#2a5a9a"), hexc("#1a3a6a"), 126))
    c.fill(rect(0, 126, 16, 130), hexc("#0e2238"))
    c.save(sprite_path("menu_top_bg", "menu"))
    c = Canvas(16, 150)
    c.fill(everything(), vgrad(hexc("#f4e2b8"), hexc("#d8b878"), 150))
    c.fill(rect(0, 0, 16, 5), hexc("#8a5a2a"))
    c.save(sprite_path("menu_bottom_bg", "menu"))
    rounded("menu", "menu_box", 170, 56, hexc("#0e2238", 0.75), hexc("#0e2238", 0.9), border=hexc("#7fb8ff", 0.8),
            radius=26, bw=2)
    rounded("menu", "menu_tab", 230, 136, hexc("#fff8e6", 0.0), hexc("#fff8e6", 0.0), radius=24)
    rounded("menu", "menu_tab_choose", 230, 136, hexc("#ffe27a", 0.9), hexc("#f0a21c", 0.9), border=hexc("#8a4a0c"),
            radius=24, bw=4)
    # Plus.
    c = Canvas(48, 48)
    c.fill(circle(24, 24, 21), hexc("#2a8a1a"))
    c.fill(circle(24, 24, 18), vgrad(hexc("#9ae86a"), hexc("#4ab82a"), 48))
    c.fill(rrect(24, 24, 11, 3.5, 1.5) | rrect(24, 24, 3.5, 11, 1.5), hexc("#ffffff"))
    c.save(sprite_path("menu_btn_plus", "menu"))
    # Diamond.
    c = Canvas(64, 64)
    outer = [(14, 24), (24, 12), (40, 12), (50, 24), (32, 54)]
    c.fill(polygon(outer), hexc("#1a5aa8"))
    c.fill(polygon(outer, grow=-3), vgrad(hexc("#a8f0ff"), hexc("#3a9ae8"), 50, 10))
    c.fill(polygon([(24, 15), (40, 15), (32, 24)]), hexc("#ffffff", 0.55))
    c.save(sprite_path("menu_icon_diamond", "menu"))
    # Heart.
    c = Canvas(64, 64)

    def heart(grow=0.0):
        return union(circle(22, 24, 13 + grow), circle(42, 24, 13 + grow),
                     polygon([(10, 30), (54, 30), (32, 56)], grow=grow))
    c.fill(heart(2), hexc("#8a1020"))
    c.fill(heart(), vgrad(hexc("#ff7a8a"), hexc("#e0203a"), 50, 10))
    c.fill(ellipse(20, 20, 6, 4), hexc("#ffffff", 0.6))
    c.save(sprite_path("menu_icon_heart", "menu"))
    # Gear.
    c = Canvas(72, 72)

    def tooth(a):
        return 27 + 5 * max(-1.0, min(1.0, math.sin(a * 8) * 3))
    c.fill(radial_outline(36, 36, lambda a: tooth(a) + 2), hexc("#3a4048"))
    c.fill(radial_outline(36, 36, tooth), vgrad(hexc("#e8eef4"), hexc("#9aa4b0"), 72))
    c.fill(circle(36, 36, 10), hexc("#3a4048"))
    c.save(sprite_path("menu_btn_setting", "menu"))
    # Go to the current stage: a location pin on a disc.
    c = Canvas(110, 110)
    round_button(c, "#ffb24a", "#f06a10")
    c.fill(circle(55, 46, 17) | polygon([(40, 52), (70, 52), (55, 80)]), hexc("#ffffff"))
    c.fill(circle(55, 46, 7), hexc("#f06a10"))
    c.save(sprite_path("menu_btn_goto", "menu"))
    # Daily gift: a wrapped box.
    c = Canvas(110, 110)
    round_button(c, "#c87aff", "#7a3ad0")
    c.fill(rrect(55, 64, 24, 18, 3), hexc("#ff5a6a"))
    c.fill(rrect(55, 44, 28, 7, 3), hexc("#ff7a8a"))
    c.fill(rrect(55, 60, 5, 24, 1) | rrect(55, 44, 28, 3, 1), hexc("#ffe24a"))
    c.fill(ellipse(45, 33, 9, 6) | ellipse(65, 33, 9, 6), hexc("#ffe24a"))
    c.save(sprite_path("menu_btn_gift", "menu"))
    # Bottom bar icons: map, bow, shop.
    c = Canvas(96, 96)
    sheet = [(10, 22), (34, 12), (62, 22), (86, 12), (86, 76), (62, 86), (34, 76), (10, 86)]
    c.fill(polygon(sheet), hexc("#f4e2b8"))
    c.fill(outline(sheet, 2), hexc("#8a5a2a"))
    c.fill(union(segment(22, 70, 40, 48, 3), segment(40, 48, 58, 58, 3), segment(58, 58, 70, 32, 3)), hexc("#c8402a"))
    c.fill(segment(64, 26, 76, 38, 3) | segment(76, 26, 64, 38, 3), hexc("#c8402a"))
    c.save(sprite_path("menu_icon_map", "menu"))
    c = Canvas(96, 96)
    c.fill(ring(96, 48, 66, 6) & rect(30, 0, 96, 96) & rect(0, 6, 96, 90), hexc("#8a5a2a"))
    c.fill(segment(47, 8, 47, 88, 1.6), hexc("#ffffff"))
    c.fill(segment(14, 48, 84, 48, 3), hexc("#5a3a1a"))
    c.fill(polygon([(92, 48), (76, 38), (76, 58)]), hexc("#9aa4b0"))
    c.save(sprite_path("menu_icon_bow", "menu"))
    c = Canvas(96, 96)
    c.fill(rrect(48, 58, 34, 26, 6), hexc("#f0a21c"))
    c.fill(rrect(48, 34, 40, 10, 4), hexc("#e05a3a"))
    for i in range(4):
        c.fill(rrect(18 + i * 20, 34, 5, 10, 2), hexc("#ffffff", 0.7))
    c.fill(circle(48, 60, 12), hexc("#fff27a"))
    c.save(sprite_path("menu_icon_shop", "menu"))
    # Avatars and the frame the map's marker uses.
    face("menu_face_1", "#ffd8b0", "#5a3a1a", "#3a8ad0", "short")
    face("menu_face_2", "#f4c8a0", "#2a1a10", "#d04a3a", "long")
    face("menu_face_3", "#e8b088", "#c8402a", "#3aa84a", "cap")
    face("menu_face_4", "#ffe0c0", "#f0c040", "#8a4ad0", "spiky")
    c = Canvas(120, 140)
    tip = [(26, 88), (94, 88), (60, 136)]
    c.fill(circle(60, 56, 53) | polygon(tip, grow=1), hexc("#8a3a06"))
    c.fill(circle(60, 56, 52) | polygon(tip), vgrad(hexc("#ffd24a"), hexc("#f08a10"), 140))
    c.fill(circle(60, 56, 43), hexc("#ffffff"))
    c.save(sprite_path("map_avatar_pin", "map"))
    # Settings pieces.
    rounded("menu", "menu_switch_row", 420, 100, hexc("#ffffff", 0.85), hexc("#f2e2c0", 0.85), border=hexc("#c89a5a"),
            radius=24, bw=3)
    c = Canvas(64, 64)
    c.fill(rrect(32, 32, 26, 26, 8), hexc("#8a5a2a"))
    c.fill(rrect(32, 32, 22, 22, 6), hexc("#fff8e6"))
    c.save(sprite_path("menu_check_box", "menu"))
    c = Canvas(64, 64)
    c.fill(segment(14, 34, 27, 48, 6) | segment(27, 48, 52, 14, 6), hexc("#2a9a1a"))
    c.save(sprite_path("menu_check_tick", "menu"))
    c = Canvas(72, 72)
    c.fill(union(circle(24, 54, 10), circle(52, 48, 10), segment(32, 54, 32, 16, 3.5), segment(60, 48, 60, 10, 3.5),
                 segment(32, 16, 60, 10, 4.5)), hexc("#3a6ad0"))
    c.save(sprite_path("menu_icon_music", "menu"))
    c = Canvas(72, 72)
    c.fill(rrect(18, 36, 8, 11, 2) | polygon([(22, 28), (40, 12), (40, 60), (22, 44)]), hexc("#3a6ad0"))
    for r in (14, 24):
        c.fill(ring(40, 36, r, 2.5) & rect(46, 0, 72, 72), hexc("#3a6ad0"))
    c.save(sprite_path("menu_icon_sound", "menu"))

    # Map points and stars.
    disc_button("map_point_new", hexc("#8ee05a"), hexc("#3c9a22"), hexc("#ffffff"), ring_colour=hexc("#fff27a"))
    disc_button("map_point_new_hard", hexc("#ff8a6a"), hexc("#d02a1a"), hexc("#ffffff"), ring_colour=hexc("#fff27a"))
    disc_button("map_point_pass", hexc("#6ac4ff"), hexc("#2a6ad0"), hexc("#ffffff"), size=90)
    disc_button("map_point_pass_hard", hexc("#ff9a4a"), hexc("#c8501a"), hexc("#ffffff"), size=90)
    disc_button("map_point_lock", hexc("#aab0b8"), hexc("#6a7078"), hexc("#e8e8e8"), size=80, lock=True)
    disc_button("map_point_lock_hard", hexc("#b88a8a"), hexc("#7a4a4a"), hexc("#e8d0d0"), size=80, lock=True)
    for k in (1, 2, 3):
        star_row_small("map_stars_%d" % k, k)
    banner("map", "map_banner_hard", 260, 64, hexc("#ff6a4a"), hexc("#c8201a"), hexc("#6a0a06"))
    banner("map", "map_banner_normal", 260, 64, hexc("#8ee05a"), hexc("#3c9a22"), hexc("#1e5a10"))
    rounded("map", "map_row_bg", 540, 88, hexc("#ffffff", 0.75), hexc("#f6e6c0", 0.75), border=hexc("#c89a5a"),
            radius=22, bw=3)

    # Shop pieces.
    c = Canvas(16, 256)
    c.fill(everything(), vgrad(hexc("#fff4dc"), hexc("#e8cfa0"), 256))
    c.save(sprite_path("shop_bg", "menu"))
    rounded("menu", "shop_tab_on", 210, 80, hexc("#ffe27a"), hexc("#f0a21c"), border=hexc("#8a4a0c"), radius=24, bw=4)
    rounded("menu", "shop_tab_off", 210, 80, hexc("#f4f0e8"), hexc("#c8c0b0"), border=hexc("#8a806e"), radius=24, bw=4)
    rounded("menu", "shop_cost_tab", 200, 64, hexc("#ffffff", 0.8), hexc("#f0e4cc", 0.8), border=hexc("#c8a878"),
            radius=20, bw=2)
    rounded("menu", "shop_cost_choose", 200, 10, hexc("#f08a10"), hexc("#c85a06"), radius=5)
    c = Canvas(700, 310)
    c.fill(rrect(350, 155, 348, 153, 28), vgrad(hexc("#3a5a8a"), hexc("#1a2a48"), 310))
    c.fill(ellipse(350, 262, 220, 34), hexc("#ffffff", 0.12))
    c.fill(ellipse(350, 262, 150, 22), hexc("#ffffff", 0.12))
    c.save(sprite_path("shop_preview_bg", "menu"))
    rounded("menu", "shop_item_bg", 196, 186, hexc("#ffffff"), hexc("#eadcc0"), border=hexc("#b08a5a"), radius=22, bw=3)
    c = Canvas(204, 194)
    c.fill(rrect_ring(102, 97, 98, 93, 24, 4), hexc("#ff9a1a"))
    c.save(sprite_path("shop_item_sel", "menu"))
    banner("menu", "shop_used_tag", 110, 40, hexc("#8ee05a"), hexc("#3c9a22"), hexc("#1e5a10"))
    c = Canvas(48, 48)
    c.fill(circle(24, 24, 20), hexc("#2a9a1a"))
    c.fill(segment(14, 25, 21, 32, 3.5) | segment(21, 32, 34, 16, 3.5), hexc("#ffffff"))
    c.save(sprite_path("shop_owned_mark", "menu"))
    rounded("menu", "shop_stat_row", 330, 54, hexc("#ffffff", 0.8), hexc("#f0e4cc", 0.8), border=hexc("#c8a878"),
            radius=18, bw=2)
    rounded("menu", "menu_popup", 520, 320, hexc("#fff8e6"), hexc("#f2dcae"), border=hexc("#8a5a2a"), radius=30, bw=5)
    print("  menu, map and shop sprites")


# --- layouts ---


# The main menu.

def top_bar():
    def box(name, x, icon_node, txt, plus):
        return node(name, [rt((160, 56), (x, 6)), image("menu_box", raycast=False)], [
            icon_node,
            # 24 units hold a grouped six-figure balance ("123,250") between the icon and the plus.
            label(txt, "0", 24, (4, 0), (90, 48), outline=True, outline_color="#00000080"),
            # The plus is drawn small; it takes presses over a 70-unit square, 40 pixels on the smallest windows.
            node(plus, [rt((70, 70), (66, 0)), image(color="#ffffff00")], [pic("Plus", "menu_btn_plus", (48, 48))])])
    return bleed(node("ImgTop", [rt((0, 130), (0, 0), (0, 1), (1, 1), pivot=(0.5, 1)), image("menu_top_bg")], [
        node("BtnFace", [rt((96, 96), (52, -2), (0, 0.5)), image("menu_face_1", color="#ffffff00")], [
            pic("ImgFace", "menu_face_1", (92, 92))]),
        box("ImgMoneyBox", -160, pic("IconCoin", "icon_coin", (50, 50), (-72, 0)), "Txt_PlayerMoney", "BtnAddMoney"),
        box("ImgDiamondBox", 15, pic("IconDiamond", "menu_icon_diamond", (52, 52), (-72, 0)), "Txt_PlayerDiamond",
            "BtnAddDiamond"),
        box("ImgHPBox", 190, pic("IconHeart", "menu_icon_heart", (52, 52), (-72, 0)), "Txt_PlayerHP", "BtnAddHP"),
        label("Txt_PlayerHPRecoveTime", "", 24, (190, -42), (160, 32), color="#bfe6ff"),
        node("SettingBtn", [rt((70, 70), (-42, 4), (1, 0.5)), image("menu_btn_setting"), {"type": "Button"}])]))


def bottom_bar():
    def tab(name, x, icon_sprite, caption):
        return node(name, [rt((230, 136), (x, 0)), image("menu_tab")], [
            pic("ImgChoose", "menu_tab_choose", (230, 136), scale=[0, 0, 1]),
            pic("Icon", icon_sprite, (88, 88), (0, 14)),
            label("Txt", caption, 30, (0, -46), (200, 40), color="#5a3a1a")])
    return bleed(node("ImgBottom", [rt((0, 150), (0, 0), (0, 0), (1, 0), pivot=(0.5, 0)), image("menu_bottom_bg")], [
        tab("BtnGame", -250, "menu_icon_map", "关卡"),
        tab("BtnEquipment", 0, "menu_icon_bow", "装备"),
        tab("BtnShop", 250, "menu_icon_shop", "商店")]))


def face_panel():
    faces = [node(str(k), [rt((116, 116), (-195 + (k - 1) * 130, -10)), image("menu_face_%d" % k)]) for k in (1, 2, 3, 4)]
    return bleed(node("FacePanel", [stretch(), image(color="#000000a0")], [
        node("FaceBG", [rt((560, 320), (0, 60)), image("menu_popup")], [
            label("FaceTitle", "选择头像", 40, (0, 110), (400, 60), color="#5a3a1a"),
            node("FaceList", [rt((540, 130), (0, -10))], faces),
            node("BtnFaceClose", [rt((72, 72), (250, 130)), image("btn_close")])])], active=False))


def main_menu():
    bar_bottom, bar_top = 150, 130
    comp = {"type": "UIMainMenuPanel",
            "ImgContent": "MainMenu/ImgContent", "ImgTop": "MainMenu/ImgTop",
            "BtnGotoNowStage": "MainMenu/BtnGotoNowStage",
            "BtnAddDiamond": "MainMenu/ImgTop/ImgDiamondBox/BtnAddDiamond",
            "BtnAddMoney": "MainMenu/ImgTop/ImgMoneyBox/BtnAddMoney",
            "BtnAddHP": "MainMenu/ImgTop/ImgHPBox/BtnAddHP",
            "Txt_PlayerMoney": "MainMenu/ImgTop/ImgMoneyBox/Txt_PlayerMoney",
            "Txt_PlayerDiamond": "MainMenu/ImgTop/ImgDiamondBox/Txt_PlayerDiamond",
            "Txt_PlayerHP": "MainMenu/ImgTop/ImgHPBox/Txt_PlayerHP",
            "Txt_PlayerHPRecoveTime": "MainMenu/ImgTop/Txt_PlayerHPRecoveTime",
            "BtnGame": "MainMenu/ImgBottom/BtnGame", "BtnEquipment": "MainMenu/ImgBottom/BtnEquipment",
            "BtnShop": "MainMenu/ImgBottom/BtnShop", "SettingBtn": "MainMenu/ImgTop/SettingBtn",
            "WhitePanel": "WhitePanel", "freecoinbtn": "MainMenu/freecoinbtn",
            "BtnNewDayGift": "MainMenu/BtnNewDayGift", "BtnFace": "MainMenu/ImgTop/BtnFace",
            "FacePanel": "MainMenu/FacePanel", "FaceList": "MainMenu/FacePanel/FaceBG/FaceList",
            "BtnFaceClose": "MainMenu/FacePanel/FaceBG/BtnFaceClose", "ImgFace": "MainMenu/ImgTop/BtnFace/ImgFace",
            "FaceSprites": ["menu_face_1", "menu_face_2", "menu_face_3", "menu_face_4"]}
    menu = node("MainMenu", [stretch(), comp], [
        node("MapHost", [stretch()]),
        node("ImgContent", [stretch(bar_bottom, bar_top)]),
        node("BtnGotoNowStage", [rt((110, 110), (-76, 236), (1, 0)), image("menu_btn_goto")]),
        node("BtnNewDayGift", [rt((110, 110), (76, 236), (0, 0)), image("menu_btn_gift")], [
            label("Txt", "每日礼物", 24, (0, -66), (160, 34), outline=True)]),
        node("freecoinbtn", [rt((110, 110), (76, 380), (0, 0)), image("icon_coin"), {"type": "Button"}], active=False),
        bottom_bar(),
        top_bar(),
        face_panel()])
    white = bleed(node("WhitePanel", [stretch(), {"type": "Canvas", "overrideSorting": True, "sortingOrder": 100},
                                image(color="#00000000")], active=False))
    return node("UIMainMenuPanel", [stretch()], [menu, white])


# The challenge map.

def challenge_map():
    content_path = "ChallengeMap/ScrollView/Viewport/Content"
    tiles = []
    for i, sprite in enumerate(tile_sprites()):
        name = "ImgNewMap" if i == 0 else "ImgMap_%d" % (i + 1)
        # A unit of overlap hides any seam between tiles.
        tiles.append(node(name, [rt((MAP_W, TILE_H + 1), (0, i * TILE_H), (0.5, 0), pivot=(0.5, 0)), image(sprite)]))
        # Wide windows see past the map's sides: a dimmed mirror of the tile on each side.
        for side in (-1, 1):
            tiles.append(node("%s_Side%d" % (name, side), [
                rt((SIDE_W, TILE_H + 1), (side * (MAP_W + SIDE_W) / 2, i * TILE_H), (0.5, 0), pivot=(0.5, 0)),
                image(sprite, color="#9098a0", raycast=False)], scale=[-1, 1, 1]))
    tiles.append(label("Txt_ComingSoon", "更多关卡 敬请期待", 40, (0, MAP_H - 190), (600, 70), color="#ffffff",
                       anchor=(0.5, 0), outline=True, outline_color="#3a5a8a"))
    points = []
    for k, (x, y) in enumerate(mission_points(), start=1):
        points.append(node("Point_%d" % k, [rt((40, 40), (x, y), (0.5, 0)),
                                            image(color="#ff0000" if hard(k) else "#ffffff", raycast=False)]))
    parent_rt = rt((MAP_W, MAP_H), (0, POINTS_OFFSET), (0.5, 0), pivot=(0.5, 0))
    template = node("BtnMissionPrefab", [rt((100, 100), (0, 0), (0.5, 0)), image("map_point_new"), {"type": "Button"}], [
        label("Txt_Number", "", 40, (0, 3), (96, 60), outline=True, outline_color="#1a3a5ad0"),
        pic("ImgStar", "map_stars_3", (120, 40), (0, -62))], active=False)
    marker = node("PlayerFace", [rt((10, 10), (0, 0), (0.5, 0))], [
        node("PlayerFaceBG", [rt((110, 128), (0, 100)), image("map_avatar_pin", raycast=False)], [
            pic("ImgFace", "menu_face_1", (82, 82), (0, 10))])])
    scroll = {"type": "ScrollRect", "content": content_path, "viewport": "ChallengeMap/ScrollView/Viewport"}
    cmap = node("ChallengeMap", [stretch()], [
        bleed(node("ScrollView", [stretch(150, 130), image(color="#6a8a5a"), scroll], [
            node("Viewport", [stretch()], [
                node("Content", [rt((0, MAP_H), (0, 0), (0, 0), (1, 0), pivot=(0.5, 0))], [
                    node("MapPicture", [stretch()], tiles),
                    node("BtnMissionListParent", [parent_rt], points),
                    node("BtnMissionParent", [parent_rt], [template, marker])])])]))], active=False)

    def row(k, y):
        g = "SMD_GaStar%d" % k
        return node("Row%d" % k, [rt((540, 88), (0, y + 50))], [
            node(g, [rt((540, 88)), {"type": "CanvasGroup"}, image("map_row_bg", raycast=False)], [
                pic("Stars", "map_stars_%d" % k, (120, 40), (-190, 0)),
                label("Lbl", "分数", 26, (-72, 0), (80, 40), color="#8a6a4a"),
                label("SMD_TxtStar%d" % k, "0", 36, (10, 0), (110, 50), color="#3a2a1a"),
                pic("CoinIcon", "icon_coin", (44, 44), (110, 0)),
                label("SMD_TxtMoney%d" % k, "0", 36, (190, 0), (120, 50), color="#c87a0c")])])
    info = bleed(node("ShowMissionDataPanel", [stretch(), {"type": "Canvas", "overrideSorting": True, "sortingOrder": 5},
                                               image(color="#000000a8")], [
        node("ImgBG0", [rt((620, 760), (0, 10)), image("ui_panel_result")], [
            node("SMD_Ribbon", [rt((540, 120), (0, 370)), image("ui_ribbon_gold", raycast=False)], [
                label("SMD_TxtTitle", "关卡 1", 46, (0, 4), (400, 80), outline=True, outline_color="#8a4a0c")]),
            node("Ga_Hard", [rt((260, 64), (0, 266)), image("map_banner_hard", raycast=False)], [
                label("Txt", "困难", 32, (0, 2), (200, 50), outline=True, outline_color="#6a0a06")]),
            node("Ga_Normal", [rt((260, 64), (0, 266)), image("map_banner_normal", raycast=False)], [
                label("Txt", "普通", 32, (0, 2), (200, 50), outline=True, outline_color="#1e5a10")]),
            label("Txt_Message", "", 32, (0, 190), (560, 60), color="#6a3a1a"),
            row(1, 90), row(2, -10), row(3, -110),
            btn("SMD_BtnPlay", "开始", (0, -270), "btn_green", size=(300, 100), font=44),
            node("SMD_BtnClose", [rt((88, 88), (266, 336)), image("btn_close")])])], active=False))

    comp = {"type": "UIChallengePanel",
            "ChallengeMap": "ChallengeMap",
            "BtnMissionParent": content_path + "/BtnMissionParent",
            "BtnMissionPrefab": content_path + "/BtnMissionParent/BtnMissionPrefab",
            "PlayerFace": content_path + "/BtnMissionParent/PlayerFace",
            "BtnMissionListParent": content_path + "/BtnMissionListParent",
            "ImgNewMap": content_path + "/MapPicture/ImgNewMap",
            "Sprtie_PointNewHard": "map_point_new_hard", "Sprtie_PointNewNormal": "map_point_new",
            "Sprtie_PointPassHard": "map_point_pass_hard", "Sprtie_PointPassNormal": "map_point_pass",
            "Sprtie_PointUnlockHard": "map_point_lock_hard", "Sprtie_PointUnlockNormal": "map_point_lock",
            "Sprtie_Star1": "map_stars_1", "Sprtie_Star2": "map_stars_2", "Sprtie_Star3": "map_stars_3",
            "ShowMissionDataPanel": "ShowMissionDataPanel",
            "Ga_Hard": "ShowMissionDataPanel/ImgBG0/Ga_Hard", "Ga_Normal": "ShowMissionDataPanel/ImgBG0/Ga_Normal",
            "SMD_BtnClose": "ShowMissionDataPanel/ImgBG0/SMD_BtnClose",
            "SMD_BtnPlay": "ShowMissionDataPanel/ImgBG0/SMD_BtnPlay",
            "SMD_TxtTitle": "ShowMissionDataPanel/ImgBG0/SMD_Ribbon/SMD_TxtTitle"}
    for k in (1, 2, 3):
        comp["SMD_GaStar%d" % k] = "ShowMissionDataPanel/ImgBG0/Row%d/SMD_GaStar%d" % (k, k)
        comp["SMD_TxtStar%d" % k] = "ShowMissionDataPanel/ImgBG0/Row%d/SMD_GaStar%d/SMD_TxtStar%d" % (k, k, k)
        comp["SMD_TxtMoney%d" % k] = "ShowMissionDataPanel/ImgBG0/Row%d/SMD_GaStar%d/SMD_TxtMoney%d" % (k, k, k)
    return node("UIChallengePanel", [stretch(), comp], [cmap, info])


# The equipment shop (laid out for the content area between the bars, 750 x 1054 on the
# reference screen; taller screens give the grid more room).

def equipment_panel():
    top = (0.5, 1)

    def type_tab(name, x, caption):
        return node(name, [rt((210, 80), (x, -46), top), image("shop_tab_off")], [
            label("Txt_Des", caption, 34, (0, 2), (190, 60), color="#4e4e4e")])

    def cost_tab(name, x, caption):
        return node(name, [rt((200, 70), (x, -590), top), image("shop_cost_tab")], [
            pic("ImgChoose", "shop_cost_choose", (170, 10), (0, -30), active=False),
            label("Txt_Des", caption, 30, (0, 2), (190, 50), color="#a8a8a8")])

    def stat(name, caption, x):
        return node(name, [rt((330, 54), (x, 0)), image("shop_stat_row", raycast=False)], [
            label("Label", caption, 28, (-60, 0), (190, 44), color="#6a4a2a", align="MiddleLeft"),
            label("Text", "+0%", 30, (100, 0), (120, 44), color="#2a8a1a", align="MiddleRight")], active=False)

    item = node("BowPrefab", [rt((196, 186), (0, 0), top), image("shop_item_bg"), {"type": "Button"}], [
        pic("ImgBGUsed", "shop_item_sel", (204, 194), scale=[0, 0, 1]),
        pic("ImgBowIcon", "Bow_1", (118, 118), (0, 16)),
        node("ImgMoney", [rt((38, 38), (-52, -66)), image("icon_coin", raycast=False)], [
            label("TxtMoney", "0", 28, (80, 0), (110, 36), color="#6a3a1a", align="MiddleLeft")]),
        label("TxtUnlock", "已拥有", 26, (8, -66), (140, 36), color="#2a8a1a"),
        pic("ImgUnlock", "shop_owned_mark", (40, 40), (-70, 64)),
        node("ImgUsed", [rt((110, 40), (48, 68)), image("shop_used_tag", raycast=False)], [
            label("Txt", "使用中", 18, (0, 1), (100, 34), outline=True, outline_color="#1e5a10")])], active=False)

    sv = {"type": "ScrollRect", "content": "BowSV/BowGrid", "viewport": "BowSV"}
    comp = {"type": "UIEquipmentPanel",
            "EP_Sprite_BtnOn": "shop_tab_on", "EP_Sprite_BtnOff": "shop_tab_off",
            "EP_Sprite_Coin": "icon_coin", "EP_Sprite_Diamond": "menu_icon_diamond",
            "EquipmentPanel": ".", "EP_BtnUse": "EP_BtnUse", "EP_ImgUsing": "EP_ImgUsing", "EP_BtnBuy": "EP_BtnBuy",
            "EP_ImgMessageBG": "EP_ImgMessageBG",
            "Ga_Des_Poundage": "Ga_Des/Ga_Des_Poundage", "Ga_Des_OpenBowSpeed": "Ga_Des/Ga_Des_OpenBowSpeed",
            "Ga_Des_WindCost": "Ga_Des/Ga_Des_WindCost", "Ga_Des_AimDistance": "Ga_Des/Ga_Des_AimDistance",
            "BtnCoin": "BtnCoin", "BtnDiamond": "BtnDiamond", "BtnOwned": "BtnOwned",
            "BowPrefab": "BowPrefab", "BowGrid": "BowSV/BowGrid", "BowSV": "BowSV", "Ga_WaitBtnList": "Ga_WaitBtnList",
            "EP_BtnOK": "EP_ImgMessageBG/MsgBG/EP_BtnOK", "BtnBow": "BtnBow", "BtnArrow": "BtnArrow", "BtnAim": "BtnAim",
            "EP_TxtMessage": "EP_ImgMessageBG/MsgBG/EP_TxtMessage", "EP_EquipmentName": "EP_EquipmentName",
            "GridColumns": 3, "GridCell": [224, 200]}
    preview = {"type": "RawImageFor3DBow", "PreviewLayer": 20, "TargetName": "Preview3DBow", "LookHeight": 3.2,
               "LookCentreY": 1.5,
               # Our models are authored life-size: the scope is small beside the bow.
               "BowScale": 1, "ArrowScale": 1.6, "ScopeScale": 10}
    return node("UIEquipmentPanel", [stretch(), comp], [
        bleed(node("ImgBG", [stretch(), image("shop_bg")])),
        type_tab("BtnBow", -230, "弓"), type_tab("BtnArrow", 0, "箭"), type_tab("BtnAim", 230, "瞄准镜"),
        pic("PreviewBG", "shop_preview_bg", (700, 310), (0, -250), top),
        node("RawImageFor3DBow", [rt((700, 310), (0, -250), top),
                                  {"type": "RawImage", "texture": "Preview3DBow", "raycastTarget": False}, preview]),
        label("EP_EquipmentName", "", 38, (0, -126), (600, 56), anchor=top, outline=True, outline_color="#1a2a48"),
        node("Ga_Des", [rt((700, 54), (0, -440), top)], [
            stat("Ga_Des_Poundage", "拉力", -175), stat("Ga_Des_OpenBowSpeed", "拉弓速度", 175),
            stat("Ga_Des_WindCost", "抗风", 0), stat("Ga_Des_AimDistance", "倍镜", 0)]),
        btn("EP_BtnUse", "使用", (0, -512), "btn_blue", size=(260, 84), anchor=top, active=False),
        btn("EP_ImgUsing", "使用中", (0, -512), "btn_grey", size=(260, 84), anchor=top, active=False),
        btn("EP_BtnBuy", "购买", (0, -512), "btn_orange", size=(260, 84), anchor=top, active=False),
        cost_tab("BtnCoin", -230, "金币"), cost_tab("BtnDiamond", 0, "钻石"), cost_tab("BtnOwned", 230, "已拥有"),
        node("BowSV", [stretch(10, 628, 10, 10), image(color="#8a5a2a18"), sv], [
            node("BowGrid", [rt((0, 400), (0, 0), (0, 1), (1, 1), pivot=(0.5, 1))])]),
        node("Ga_WaitBtnList", [rt((10, 10))], active=False),
        item,
        bleed(node("EP_ImgMessageBG", [stretch(), image(color="#00000090")], [
            node("MsgBG", [rt((520, 320), (0, 60)), image("menu_popup")], [
                label("EP_TxtMessage", "", 40, (0, 50), (460, 80), color="#5a3a1a"),
                btn("EP_BtnOK", "确定", (0, -80), "btn_green", size=(220, 84))])], active=False))])


# The settings popup.

def setting_panel():
    def switch(name, mark, y, icon_sprite, caption):
        return node(name, [rt((420, 100), (0, y)), image("menu_switch_row"), {"type": "Button"}], [
            pic("Icon", icon_sprite, (64, 64), (-160, 0)),
            label("Txt", caption, 36, (-40, 0), (180, 60), color="#5a3a1a", align="MiddleLeft"),
            pic("Box", "menu_check_box", (64, 64), (150, 0)),
            pic(mark, "menu_check_tick", (64, 64), (152, 4))])

    def choice(name, y, caption):
        """A row that steps through its values on each press, the current one at its right."""
        return node(name, [rt((420, 100), (0, y)), image("menu_switch_row"), {"type": "Button"}], [
            label("Txt", caption, 36, (-110, 0), (180, 60), color="#5a3a1a", align="MiddleLeft"),
            label("Value", "", 34, (90, 0), (220, 60), color="#1a4a8a", align="MiddleRight")])
    comp = {"type": "UISettingPanel", "This_Ga": "SettingPanel", "MusicButton": "SettingPanel/MusicButton",
            "MusicSelect": "SettingPanel/MusicButton/MusicSelect", "SoundButton": "SettingPanel/SoundButton",
            "SoundSelet": "SettingPanel/SoundButton/SoundSelet", "BtnClose": "SettingPanel/BtnClose",
            "InvertYButton": "SettingPanel/InvertYButton", "InvertYSelect": "SettingPanel/InvertYButton/InvertYSelect",
            "SensSlider": "SettingPanel/Sensitivity/SensSlider",
            "Txt_Sensitivity": "SettingPanel/Sensitivity/Txt_Sensitivity",
            "QualityButton": "SettingPanel/QualityButton", "QualityValue": "SettingPanel/QualityButton/Value",
            "LanguageButton": "SettingPanel/LanguageButton", "LanguageValue": "SettingPanel/LanguageButton/Value"}
    # Aim sensitivity on a slider: a press on the track puts the value there, a drag moves it.
    slider = node("SensSlider", [rt((176, 76), (42, 0)), image(color="#00000000"),
                                 {"type": "Slider", "minValue": 50, "maxValue": 200, "step": 5, "value": 100,
                                  "fill": "SettingPanel/Sensitivity/SensSlider/Fill",
                                  "handle": "SettingPanel/Sensitivity/SensSlider/Handle"}], [
        pic("Track", None, (160, 14), color="#b08a5a"),
        pic("Fill", None, (160, 14), color="#3a8ad0", imageType="Filled", fillMethod="Horizontal", fillAmount=0.33),
        pic("Handle", "btn_blue", (40, 44), (-29, 0))])
    sensitivity = node("Sensitivity", [rt((420, 100), (0, -200)), image("menu_switch_row", raycast=False)], [
        label("Txt", "灵敏度", 32, (-125, 0), (150, 60), color="#5a3a1a", align="MiddleLeft"),
        slider,
        label("Txt_Sensitivity", "100%", 28, (172, 0), (72, 60), color="#5a3a1a")])
    return node("UISettingPanel", [stretch(), comp], [
        bleed(node("SettingPanel", [stretch(), image(color="#000000a0")], [
            node("SP_BG", [rt((600, 940), (0, -110)), image("ui_panel_pause")]),
            node("SP_Ribbon", [rt((540, 120), (0, 330)), image("ui_ribbon_gold", raycast=False)], [
                label("SP_Title", "设置", 46, (0, 4), (420, 80), outline=True, outline_color="#8a4a0c")]),
            switch("MusicButton", "MusicSelect", 190, "menu_icon_music", "音乐"),
            switch("SoundButton", "SoundSelet", 60, "menu_icon_sound", "音效"),
            switch("InvertYButton", "InvertYSelect", -70, "menu_icon_bow", "上下反转"),
            sensitivity,
            # The render quality: how much the renderer does per pixel, applied at once.
            choice("QualityButton", -330, "画质"),
            # The language row names each language in its own words, so it is never translated away.
            choice("LanguageButton", -460, "语言"),
            node("BtnClose", [rt((72, 72), (262, 322)), image("btn_close"), {"type": "Button"}])], active=False))])


def main():
    layouts_only = "--layouts-only" in sys.argv
    if not layouts_only:
        menu_sprites()
        for kind in ("Bow", "Arrow", "Scope"):
            for tier in range(1, 7):
                icon(kind, tier)
        print("  18 equipment icons")
    ui = os.path.join(CONTENT, "ui")
    write_json(os.path.join(ui, "UIMainMenuPanel.json"), main_menu())
    write_json(os.path.join(ui, "UIChallengePanel.json"), challenge_map())
    write_json(os.path.join(ui, "UIEquipmentPanel.json"), equipment_panel())
    write_json(os.path.join(ui, "UISettingPanel.json"), setting_panel())
    print("wrote the menu layouts under %s" % ui)


if __name__ == "__main__":
    main()
