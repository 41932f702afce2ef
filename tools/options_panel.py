"""The options screen's scene objects, the same in the main menu and in every horde map's HUD:
tabs for sound, keyboard and mouse, gamepad, display and window; each row a slider, a switch,
a choice or a binding button wired to the screen's OptionsPanelScript.

`options(prefix)` returns the "Options" object; `prefix` is the path of its parent in the scene
or template that holds it ("Canvas/" in the menu, "" in the HUD template)."""
from scene_kit import WHITE, label, rect, stretch, text

ACCENT = "#f6c453"
BOX_W, BOX_H = 1160, 660
PAGE_W, PAGE_H = 1112, 440
TABS = ["options.tab_sound", "options.tab_keyboard", "options.tab_gamepad", "options.tab_display", "options.tab_window"]
TAB_WIDTHS = [180, 320, 204, 196, 180]  # 1112 with the gaps: the keyboard's words are the longest
KEYBOARD_ACTIONS = [["move_up", "move_down", "move_left", "move_right", "fire", "reload", "grenade", "medkit"],
                    ["shop", "slot1", "slot2", "slot3", "slot4", "slot_prev", "slot_next"]]
GAMEPAD_ACTIONS = [["fire", "reload", "grenade", "medkit", "shop", "slot_prev"],
                   ["slot_next", "slot1", "slot2", "slot3", "slot4"]]
TOP_LEFT = [0, 1]


def call(at, method, args=None):
    b = {"target": at + "Options", "component": "OptionsPanelScript", "method": method}
    if args is not None:
        b["args"] = args
    return b


def word_button(name, r, key, on_click, colour="#2d3748", size=22, words_name=None):
    """A button with a fixed label (its key) or, with `words_name`, a label the script writes."""
    words = (text(words_name, stretch(4), "", size, WHITE, bold=True) if words_name
             else label(name + "_Label", stretch(4), key, size, WHITE, bold=True))
    return {"name": name, "components": {"RectTransform": r, "Image": {"sprite": "button", "color": colour},
                                         "Button": {"onClick": on_click}},
            "children": [words]}


def row_label(key, r, size=24):
    return label("Label", r, key, size, "#e2e8f0", "left")


def sound_page(at, wiring):
    rows = []
    for i, (option, key) in enumerate([("music", "options.music_volume"), ("effects", "options.effects_volume"),
                                       ("interface", "options.interface_volume")]):
        name = "Row_" + option
        path = at + "Options/Panel/Box/Pages/Sound/" + name
        rows.append({"name": name, "components": {"RectTransform": rect(TOP_LEFT, [0, -20 - i * 84], [PAGE_W, 64], [0, 1])},
                     "children": [
                         row_label(key, rect([0, 0.5], [8, 0], [400, 56], [0, 0.5]), 26),
                         {"name": "Slider", "components": {
                             "RectTransform": rect([0, 0.5], [430, 0], [520, 44], [0, 0.5]),
                             "Slider": {"minValue": 0, "maxValue": 100, "wholeNumbers": True, "value": 100,
                                        "onValueChanged": call(at, "SliderChanged", [option])}}},
                         text("Value", rect([0, 0.5], [970, 0], [130, 56], [0, 0.5]), "100 %", 26, WHITE, "right", bold=True),
                     ]})
        wiring["Sliders"].append({"option": option, "slider": path + "/Slider", "value": path + "/Value"})
    rows.append(label("Note", rect(TOP_LEFT, [8, -290], [PAGE_W - 16, 70], [0, 1]), "options.music_note", 20, "#a0aec0",
                      "left"))
    return rows


def toggle_row(at, page, option, key, y, wiring, label_w=800, height=60):
    name = "Row_" + option
    path = at + "Options/Panel/Box/Pages/%s/%s" % (page, name)
    wiring["Toggles"].append({"option": option, "button": path + "/Switch", "label": path + "/Switch/Words"})
    return {"name": name, "components": {"RectTransform": rect(TOP_LEFT, [0, y], [PAGE_W, height], [0, 1])},
            "children": [row_label(key, rect([0, 0.5], [8, 0], [label_w, height - 2], [0, 0.5])),
                         word_button("Switch", rect([1, 0.5], [-8, 0], [240, 52], [1, 0.5]), None,
                                     [call(at, "Toggle", [option])], "#4a5568", 24, "Words")]}


def binding_columns(at, page, device, columns, wiring, step=45):
    out = []
    for c, actions in enumerate(columns):
        for r, action in enumerate(actions):
            name = "Row_%s" % action
            path = at + "Options/Panel/Box/Pages/%s/%s" % (page, name)
            index = len(wiring["Bindings"])
            wiring["Bindings"].append({"action": action, "device": device, "button": path + "/Key",
                                       "label": path + "/Key/Words"})
            out.append({"name": name, "components": {"RectTransform": rect(TOP_LEFT, [c * 568, -4 - r * step], [548, 42], [0, 1])},
                        "children": [row_label("options.action_" + action, rect([0, 0.5], [8, 0], [290, 42], [0, 0.5]), 22),
                                     word_button("Key", rect([1, 0.5], [-4, 0], [244, 42], [1, 0.5]), None,
                                                 [call(at, "StartBinding", [index])], "#2d3748", 22, "Words")]})
    return out


def keyboard_page(at, wiring):
    rows = binding_columns(at, "Keyboard", "keyboard", KEYBOARD_ACTIONS, wiring)
    rows.append(label("Fixed", rect(TOP_LEFT, [8, -370], [PAGE_W - 16, 70], [0, 1]), "options.keyboard_fixed", 18,
                      "#a0aec0", "left"))
    return rows


def gamepad_page(at, wiring):
    rows = binding_columns(at, "Gamepad", "gamepad", GAMEPAD_ACTIONS, wiring)
    rows.append(toggle_row(at, "Gamepad", "aim_assist", "options.aim_assist", -282, wiring, 820, 76))
    rows.append(label("Fixed", rect(TOP_LEFT, [8, -370], [PAGE_W - 16, 70], [0, 1]), "options.gamepad_fixed", 18,
                      "#a0aec0", "left"))
    return rows


def choice_row(at, page, option, key, words, y, sizes, wiring):
    """A row of three buttons, one a step of the option (the script marks the one chosen)."""
    path = at + "Options/Panel/Box/Pages/%s/Row_%s" % (page, option)
    choices = []
    for v, word in enumerate(words):
        name = "Size_%d" % v
        choices.append(word_button(name, rect([1, 0.5], [-8 - (2 - v) * 216, 0], [200, 52], [1, 0.5]), word,
                                   [call(at, "Choose", [option, v])], "#2d3748", sizes[v]))
        wiring["Choices"].append({"option": option, "value": v, "button": path + "/" + name})
    return {"name": "Row_" + option, "components": {"RectTransform": rect(TOP_LEFT, [0, y], [PAGE_W, 60], [0, 1])},
            "children": [row_label(key, rect([0, 0.5], [8, 0], [440, 58], [0, 0.5]))] + choices}


def display_page(at, wiring):
    rows = [choice_row(at, "Display", "text_size", "options.text_size",
                       ["options.text_normal", "options.text_large", "options.text_largest"], -8, [22, 25, 28], wiring)]
    for i, (option, key) in enumerate([("strong_outline", "options.strong_outline"), ("screen_shake", "options.screen_shake"),
                                       ("flashes", "options.flashes"), ("blood", "options.blood")]):
        rows.append(toggle_row(at, "Display", option, key, -86 - i * 84, wiring, 800, 76))
    return rows


def window_page(at, wiring):
    rows = [toggle_row(at, "Window", option, key, -8 - i * 78, wiring)
            for i, (option, key) in enumerate([("fullscreen", "options.fullscreen"), ("vsync", "options.vsync"),
                                               ("fps_counter", "options.fps_counter")])]
    rows.append(choice_row(at, "Window", "stick_size", "options.stick_size",
                           ["options.stick_small", "options.stick_medium", "options.stick_large"], -250, [22, 25, 28],
                           wiring))
    return rows


def options(prefix):
    at = prefix
    wiring = {"Sliders": [], "Toggles": [], "Choices": [], "Bindings": []}
    pages = [("Sound", sound_page), ("Keyboard", keyboard_page), ("Gamepad", gamepad_page), ("Display", display_page),
             ("Window", window_page)]
    page_objects = [{"name": n, "active": i == 0, "components": {"RectTransform": stretch()}, "children": make(at, wiring)}
                    for i, (n, make) in enumerate(pages)]
    tabs, x = [], 24
    for i, (key, w) in enumerate(zip(TABS, TAB_WIDTHS)):
        tabs.append(word_button("Tab_%d" % i, rect(TOP_LEFT, [x, -76], [w, 50], [0, 1]), key, [call(at, "ShowPage", [i])],
                                "#2c5282", 21))
        x += w + 8
    box = at + "Options/Panel/Box/"
    box_children = [
        label("Title", rect(TOP_LEFT, [24, -14], [300, 54], [0, 1]), "options.title", 38, ACCENT, "left", bold=True),
        text("Notice", rect(TOP_LEFT, [330, -12], [BOX_W - 354, 58], [0, 1]), "", 18, "#fbd38d", "left"),
        *tabs,
        {"name": "Pages", "components": {"RectTransform": rect(TOP_LEFT, [24, -140], [PAGE_W, PAGE_H], [0, 1])},
         "children": page_objects},
        word_button("Reset", rect([0, 0], [24, 20], [340, 60], [0, 0]), "options.reset", [call(at, "ResetBindings")],
                    "#9c4221", 24),
        word_button("Back", rect([1, 0], [-24, 20], [260, 60], [1, 0]), "options.back", [call(at, "Back")], "#4a5568", 26),
    ]
    fields = {
        "Panel": at + "Options/Panel",
        "Pages": [box + "Pages/" + n for n, _ in pages],
        "Tabs": [box + "Tab_%d" % i for i in range(len(TABS))],
        "Notice": box + "Notice",
        "Reset": box + "Reset",
    }
    fields.update(wiring)
    return {"name": "Options", "components": {"RectTransform": stretch(), "OptionsPanelScript": fields},
            "children": [{"name": "Panel", "active": False,
                          "components": {"RectTransform": stretch(), "Image": {"sprite": "shade", "color": "#000000c8"}},
                          "children": [{"name": "Box", "components": {
                              "RectTransform": rect([0.5, 0.5], [0, 0], [BOX_W, BOX_H]),
                              # Opaque, as the menu's other dialogs: the screen hides the panel it was opened from.
                              "Image": {"sprite": "panel", "color": "#a0b0c8"}},
                              "children": box_children}]}]}
