#!/usr/bin/env python3
"""Writes the gallery scene (assets/scenes/gallery.json) and its animations (assets/gallery/): a page per
group of art with each picture fitted into a labelled cell, then a page of every UI element kind, an animated
coin whose clip event bursts particles, and a particle fountain. An animator flips the pages, one a second.
Run after adding or renaming art: python3 tools/gallery/make_gallery_scene.py"""
import json, os, re

A = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'assets')
def size(path):
    # An SVG's nominal size: its root element's width and height.
    head = open(os.path.join(A, path)).read(400)
    w = float(re.search(r'width="([\d.]+)"', head).group(1)); h = float(re.search(r'height="([\d.]+)"', head).group(1))
    return w, h
def arts(folder):
    return ['art/%s/%s' % (folder, f) for f in sorted(os.listdir(os.path.join(A, 'art', folder)), key=lambda n: [int(t) if t.isdigit() else t for t in re.split(r'(\d+)', n)]) if f.endswith('.svg')]

pages = [
    ('水果 Fruits', arts('fruits'), 6, 5),
    ('炸弹 · 刀 · 特效 Bombs, knives, effects', arts('bombs') + arts('knives') + arts('effects'), 5, 5),
    ('搅拌机 · 道具 · 状态栏 Mixer, items, HUD', arts('mixer') + arts('items') + arts('hud'), 5, 6),
    ('背景 Backgrounds', arts('backgrounds'), 4, 2),
    ('鸡尾酒 · 徽章 · 排名 · 商店 Cocktails, badges, ranks, shop', arts('cocktails') + arts('badges') + arts('ranks') + arts('shop'), 5, 5),
    ('头像 · 图标 Avatars, icons', arts('avatars') + arts('icons'), 6, 6),
    ('面板 Panels', arts('panels'), 4, 4),
    ('按钮 Buttons', arts('buttons'), 4, 4),
]
PX = 192.0   # reference pixels per world unit (1920 for 10 units)
VIEW_W, TOP, BOTTOM = 5.5, 4.2, -4.9
LABEL = 0.2

def rect(pos, size, **extra):
    f = {"anchoredPosition": [round(pos[0], 1), round(pos[1], 1)], "sizeDelta": [round(size[0], 1), round(size[1], 1)]}
    f.update(extra)
    return {"type": "RectTransform", "fields": f}
def text(name, pos, size, s, font=28, colour=(1, 1, 1, 1), outline=0, align=4, extra=(), wrap=True):
    comps = [rect(pos, size), {"type": "Text", "fields": {"text": s, "fontSize": font, "alignment": align, "wrap": wrap,
             "color": list(colour), "outlineWidth": outline, "outlineColor": [0.1, 0.1, 0.2, 1]}}]
    comps += list(extra)
    return {"name": name, "components": comps}
def image(name, pos, size, sprite=None, colour=None, children=(), extra=(), **fields):
    f = dict(fields)
    if sprite: f["sprite"] = sprite
    if colour: f["color"] = colour
    comps = [rect(pos, size), {"type": "Image", "fields": f}] + list(extra)
    o = {"name": name, "components": comps}
    if children: o["children"] = list(children)
    return o
def active_curve(path, i, count):
    if i == count - 1:
        keys = [[0, False], [i, True]] if i else [[0, True]]
    elif i == 0:
        keys = [[0, True], [1, False]]
    else:
        keys = [[0, False], [i, True], [i + 1, False]]
    return {"path": path, "property": "active", "keys": keys}

# The mixer's fill layers are white: the game tints them with the juice colour, and so does the gallery.
JUICE = [[0.95, 0.2, 0.25, 1], [1, 0.6, 0.1, 1], [1, 0.9, 0.2, 1], [0.5, 0.85, 0.2, 1], [0.9, 0.3, 0.6, 1], [0.4, 0.7, 1, 1], [0.7, 0.4, 0.9, 1], [1, 0.5, 0.5, 1]]
def tint(name):
    return {"color": JUICE[int(name.rsplit("_", 1)[1]) - 1]} if name.startswith("fill_layer_") else {}

sprite_pages, label_pages = [], []
for index, (title, files, cols, rows) in enumerate(pages):
    cw = VIEW_W / cols; ch = (TOP - BOTTOM) / rows
    cells, labels = [], [text("Title", (0, 4.6 * PX), (1060, 110), title, font=38, outline=3, wrap=False)]
    for k, path in enumerate(files):
        c, r = k % cols, k // cols
        x = -VIEW_W / 2 + cw * (c + 0.5); y = TOP - ch * (r + 0.5)
        w, h = size(path)
        scale = min((cw * 0.9) / (w / 100), (ch - LABEL - 0.06) / (h / 100))
        name = os.path.splitext(os.path.basename(path))[0]
        cells.append({"name": name, "transform": {"position": [round(x, 3), round(y + LABEL / 2, 3), 10], "scale": [round(scale, 4), round(scale, 4), 1]},
                      "components": [{"type": "SpriteRenderer", "fields": dict({"sprite": path + "?ppu=100"}, **tint(name))}]})
        labels.append(text(name, (x * PX, (y - ch / 2 + LABEL / 2 + 0.02) * PX), (cw * PX, LABEL * PX), name.replace('_half_left', ' 左半').replace('_half_right', ' 右半'), font=22, wrap=False))
    sprite_pages.append({"name": "Page%d" % index, "active": index == 0, "children": cells})
    label_pages.append({"name": "Page%d" % index, "active": index == 0, "children": labels})

# The widget page: every kind of UI element, an animation with an event, particles.
W = len(pages)
C = "CamShake/Main Camera/Canvas/Labels/Page%d" % W
widgets = [
    text("Title", (0, 4.6 * PX), (1060, 110), "控件 Widgets", font=46, outline=3),
    text("Chinese", (0, 760), (1000, 80), "橙子冲刺：切开水果，调出鸡尾酒！", font=48, colour=(1, 0.85, 0.2, 1), outline=3),
    text("Latin", (0, 680), (1000, 70), "Orchard Rush — slice fruit, mix cocktails 123", font=40, outline=2),
    text("WithOutline", (0, 600), (1000, 70), "Outline 描边组件", font=44, colour=(1, 1, 1, 1),
         extra=[{"type": "Outline", "fields": {"effectColor": [0.9, 0.2, 0.3, 1], "effectDistance": [3, -3]}}]),
    # fills
    image("FillHorizontal", (-250, 480), (480, 48), "art/hud/level_bar_fill.svg", type=1, fillMethod=0, fillAmount=0.65),
    text("FillHorizontalLabel", (250, 480), (480, 48), "horizontal 0.65", font=30, align=3),
    image("FillVertical", (-380, 300), (130, 200), "art/items/drink.svg", type=1, fillMethod=1, fillAmount=0.5),
    image("FillRadial", (-180, 300), (200, 200), "art/badges/badge_1.svg", type=1, fillMethod=2, fillOrigin=2, fillAmount=0.7),
    text("FillLabels", (250, 300), (480, 60), "vertical 0.5 · radial 0.7", font=30, align=3),
    # slider with a fill image
    image("Slider", (-200, 140), (600, 60), "art/hud/timer_bar_frame.svg",
          extra=[{"type": "Slider", "fields": {"interactable": False, "value": 0.4, "fillRect": {"ref": C + "/Slider/Fill"}}}],
          children=[{"name": "Fill", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 1], "pivot": [0, 0.5], "sizeDelta": [0, 0]}},
              {"type": "Image", "fields": {"sprite": "art/hud/timer_bar_fill.svg"}}]}]),
    text("SliderLabel", (300, 140), (360, 60), "slider 0.4", font=30, align=3),
    # input fields: typed text, and the placeholder of an empty one
    image("NameField", (-260, 10), (480, 100), "art/buttons/input_field.svg",
          extra=[{"type": "InputField", "fields": {"characterLimit": 12, "text": "Player 果果",
                  "textComponent": {"ref": C + "/NameField/Text"}, "placeholder": {"ref": C + "/NameField/Hint"}}}],
          children=[text("Text", (0, 0), (440, 90), "", font=40, colour=(0.15, 0.15, 0.2, 1), align=3),
                    text("Hint", (0, 0), (440, 90), "你的名字", font=40, colour=(0.5, 0.5, 0.55, 1), align=3)]),
    image("EmptyField", (260, 10), (480, 100), "art/buttons/input_field.svg",
          extra=[{"type": "InputField", "fields": {"characterLimit": 12,
                  "textComponent": {"ref": C + "/EmptyField/Text"}, "placeholder": {"ref": C + "/EmptyField/Hint"}}}],
          children=[text("Text", (0, 0), (440, 90), "", font=40, colour=(0.15, 0.15, 0.2, 1), align=3),
                    text("Hint", (0, 0), (440, 90), "输入名字 Name", font=40, colour=(0.5, 0.5, 0.55, 1), align=3)]),
    # buttons: the script presses the first one (press animation and colour)
    image("PlayButton", (-260, -130), (420, 130), "art/buttons/wide_green.svg",
          extra=[{"type": "Button", "fields": {"pressedScale": 0.8, "pressedColor": [0.6, 0.6, 0.6, 1]}}],
          children=[text("Label", (0, 0), (400, 110), "开始 Play", font=48, outline=2)]),
    image("LockedButton", (260, -130), (420, 130), "art/buttons/wide_grey.svg",
          extra=[{"type": "Button", "fields": {"interactable": False}}],
          children=[text("Label", (0, 0), (400, 110), "锁定 Locked", font=48, outline=2)]),
    # a row of life icons
    {"name": "Lives", "components": [rect((-260, -290), (480, 100)),
        {"type": "HorizontalLayoutGroup", "fields": {"spacing": 12, "childAlignment": 4}}],
     "children": [image("Life%d" % i, (0, 0), (80, 80), "art/hud/life_full.svg" if i < 3 else "art/hud/life_lost.svg") for i in range(5)]},
    # a grid of avatar cells
    {"name": "Avatars", "components": [rect((-260, -560), (480, 360)),
        {"type": "GridLayoutGroup", "fields": {"cellSize": [110, 110], "spacing": [10, 10], "columns": 4}}],
     "children": [image("Avatar%d" % i, (0, 0), (110, 110), "art/avatars/avatar_%d.svg" % (i + 1)) for i in range(8)]},
    # a scrolling list of leaderboard rows (more rows than fit), scrolled by the script
    image("Board", (260, -420), (480, 400), colour=[0.1, 0.12, 0.2, 0.8],
          extra=[{"type": "ScrollList", "fields": {"content": {"ref": C + "/Board/Rows"}}}],
          children=[{"name": "Rows", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 0]}},
              {"type": "VerticalLayoutGroup", "fields": {"spacing": 6, "fitContent": True, "paddingTop": 6}}],
              "children": [image("Row%d" % i, (0, 0), (460, 90), "art/panels/leaderboard_row_own.svg" if i == 2 else "art/panels/leaderboard_row.svg",
                                 children=[text("Rank", (-150, 0), (120, 80), "%d" % (i + 1), font=40, colour=(0.2, 0.2, 0.3, 1)),
                                           text("Name", (60, 0), (300, 80), "玩家 %d" % (i + 1), font=36, colour=(0.2, 0.2, 0.3, 1), align=3)])
                           for i in range(10)]}]),
    text("Caption", (0, -900), (1040, 60), "动画事件 ↑ 每秒一次喷出果汁 · animation event bursts juice", font=30),
]
label_pages.append({"name": "Page%d" % W, "active": False, "children": widgets})
# World part of the widget page: the animated coin whose clip event bursts juice, and a steady emitter.
sprite_pages.append({"name": "Page%d" % W, "active": False, "children": [
    {"name": "Pulse", "transform": {"position": [1.35, -3.95, 10]},
     "components": [{"type": "SpriteRenderer", "fields": {"sprite": "art/items/coin.svg?ppu=220", "sortingLayerName": "Default"}},
                    {"type": "ParticleSystem", "fields": {"sprite": "art/effects/sparkle.svg?ppu=400", "startColor": [1, 0.55, 0.1, 1],
                      "playOnAwake": False, "burstCount": 24, "startSpeed": 2.5, "startLifetime": 0.7, "gravityModifier": 0.3, "startSize": 0.3}},
                    {"type": "Animator", "fields": {"controller": "gallery/pulse.json"}}]},
    {"name": "Fountain", "transform": {"position": [-1.35, -4.3, 10]},
     "components": [{"type": "ParticleSystem", "fields": {"sprite": "art/effects/sparkle.svg?ppu=400", "startColor": [0.3, 0.8, 1, 1], "looping": True, "duration": 1, "rateOverTime": 40,
                      "burstCount": 0, "spreadAngle": 40, "startSpeed": 3, "startLifetime": 0.8, "startSize": 0.25}}]},
]})
count = len(sprite_pages)
curves = []
for i in range(count):
    curves.append(active_curve("Main Camera/Sprites/Page%d" % i, i, count))
    curves.append(active_curve("Main Camera/Canvas/Labels/Page%d" % i, i, count))
json.dump({"length": count, "curves": curves}, open(A + "/gallery/pages_clip.json", "w"), ensure_ascii=False, indent=1)
json.dump({"layers": [{"name": "Pages", "states": [{"name": "Flip", "clip": "gallery/pages_clip.json"}]}]},
          open(A + "/gallery/pages.json", "w"), indent=1)
json.dump({"length": 1, "loop": True, "curves": [
    {"path": "", "property": "scale.x", "interpolation": "smooth", "keys": [[0, 1], [0.5, 1.35], [1, 1]]},
    {"path": "", "property": "scale.y", "interpolation": "smooth", "keys": [[0, 1], [0.5, 1.35], [1, 1]]},
    {"path": "", "property": "rotation.z", "keys": [[0, -15], [0.5, 15], [1, -15]]},
    {"path": "", "property": "SpriteRenderer.color.g", "keys": [[0, 1], [0.5, 0.6], [1, 1]]}],
    "events": [{"time": 0.5, "method": "Play"}]}, open(A + "/gallery/pulse_clip.json", "w"), indent=1)
json.dump({"layers": [{"name": "Base", "states": [{"name": "Pulse", "clip": "gallery/pulse_clip.json"}]}]},
          open(A + "/gallery/pulse.json", "w"), indent=1)
scene = {"objects": [
    {"name": "CamShake", "components": [{"type": "CameraShake"}, {"type": "Animator", "fields": {"controller": "gallery/pages.json"}}], "children": [
        {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 0, -10]},
         "components": [{"type": "Camera", "fields": {"orthographicSize": 5, "backgroundColor": [0.16, 0.2, 0.3, 1]}}],
         "children": [
             {"name": "Sprites", "children": sprite_pages},
             {"name": "Canvas", "transform": {"position": [0, 0, 10]}, "components": [{"type": "Canvas"}],
              "children": [{"name": "Labels", "children": label_pages}]}]}]}]}
json.dump(scene, open(A + "/scenes/gallery.json", "w"), ensure_ascii=False, indent=1)
print("wrote", count, "pages")
