#!/usr/bin/env python3
"""Writes the main menu's scene (scene 0): the play and quit buttons, the play panel with the map
choice, the stage with a model of every playable character, the character chooser and the unlock screen, the
tab panels (survivor, skills, options, controls, about), the rating prompt and the loading cover.

tools/make_horde_scenes.py calls it, so one run writes every generated scene."""
import os

import game_tables
import options_panel
from scene_kit import ASSETS, WHITE, button, image, label, rect, stretch, switch, text, with_click_sounds, write_json

SCRIPT = "tools/make_menu_scene.py"
CHARACTER_PRICE, FIRST_BOUGHT, _characters = game_tables.characters()  # the first FIRST_BOUGHT are owned
CHARACTERS = len(_characters)
MAPS = game_tables.maps()
TUTORIAL = MAPS[game_tables.tutorial_map() - 1]  # the map the play panel shows before the profile picks one
# The skill rows in the order the menu fills them, with their skill numbers and mark fields.
SKILL_ROWS = [
    ("EP", "menu.skill_extra_pocket", 6),
    ("Fighters", "menu.skill_fighter", 5),
    ("Militarys", "menu.skill_military", 3),
    ("Medics", "menu.skill_medic", 1),
    ("Ninjas", "menu.skill_ninja", 4),
    ("Dealers", "menu.skill_dealer", 0),
    ("MeleeExperts", "menu.skill_melee", 7),
    ("MarksmanExperts", "menu.skill_marksman", 2),
]
MARKS = 5
# The text keys of the duration buttons, by duration index: what a game of each is called on the
# options' buttons and on the map cards (the waves of the horde rules' game-duration table).
DURATION_WORDS = ["menu.waves_4", "menu.waves_6", "menu.waves_8"]
TABS = ["menu.tab_hero", None, "menu.tab_options", "menu.tab_controls", "menu.tab_about",
        "menu.tab_records"]  # None: the Skills label
MAX_ZOMBIES_RANGE = (1, 40)

PANEL = "#101820e8"
ACCENT = "#f6c453"
PLAY_COLOUR, QUIT_COLOUR, BACK_COLOUR, BUY_COLOUR = "#2f855a", "#742a2a", "#4a5568", "#b7791f"
OWNED_COLOUR, LOCKED_COLOUR = "#22543dd0", "#742a2ad0"  # the survivor's badge: owned or not
HELP_COLOUR = "#a0aec0"  # the small lines that explain a choice
LEFT_X, COLUMN_W = 40, 580  # the left column: tabs and tab panels
TOP_LEFT, TOP_RIGHT, CENTRE = [0, 1], [1, 1], [0.5, 0.5]


def menu(method, args=None):
    b = {"target": "MenuManager", "component": "MainMenuManagerScript", "method": method}
    if args is not None:
        b["args"] = args
    return b


def animator(state, hidden):
    """An element the menu opens and closes by its animator's state: `hidden` is the state that
    puts it away (off the screen, its buttons out of reach)."""
    return {"state": state, "defaultState": state, "hiddenStates": [hidden]}


def panel(name, r, children, colour=PANEL, active=True, anim=None):
    comps = {"RectTransform": r, "Image": {"sprite": "panel", "color": colour}}
    if anim:
        comps["Animator"] = anim
    return {"name": name, "active": active, "components": comps, "children": children}


def group(name, r, children, anim=None, active=True):
    comps = {"RectTransform": r}
    if anim:
        comps["Animator"] = anim
    return {"name": name, "active": active, "components": comps, "children": children}


def text_button(name, r, words, on_click, colour="#2b6cb0", size=26, text_name=None):
    """A button whose label the rules write (its text child is named)."""
    return {"name": name, "components": {"RectTransform": r, "Image": {"sprite": "button", "color": colour},
                                         "Button": {"onClick": on_click}},
            "children": [text(text_name or name + "_Label", stretch(), words, size, bold=True)]}


def hero_model(n, r, active, innate=False):
    """A character's model with its name under it (and, on the stage, its innate skills in words)."""
    children = [
        text("Number", rect([0, 1], [0, 0], [60, 30], [0, 1]), "#%d" % (n + 1), 20, HELP_COLOUR, "left", bold=True),
        label("Name", rect([0.5, 0], [0, -6], [520, 34], [0.5, 1]), "character.name_%d" % n, 28, ACCENT, bold=True),
    ]
    if innate:
        children.append(label("Innate", rect([0.5, 0], [0, -42], [600, 50], [0.5, 1]), "character.innate_%d" % n, 19,
                              "#e2e8f0"))
    return {"name": "Hero_%d" % n, "active": active,
            "components": {"RectTransform": r, "Image": {"sprite": "hero_%d" % n, "raycastTarget": False}},
            "children": children}


def top_bar():
    return [
        text("Title", rect(TOP_LEFT, [LEFT_X, -16], [520, 70], [0, 1]), "WAVEBREAK", 60, ACCENT, "left", bold=True),
        image("Coin", rect(TOP_RIGHT, [-352, -22], [36, 36], [0, 1]), "coin"),
        text("Bank_Text", rect(TOP_RIGHT, [-24, -18], [310, 44], [1, 1]), "Bank: 0 $", 32, "#7ee07e", "right", bold=True),
        text("Level_Text", rect(TOP_RIGHT, [-300, -68], [120, 30], [1, 1]), "Level 0:", 24, WHITE, "right"),
        image("XP_Back", rect(TOP_RIGHT, [-284, -83], [260, 16], [0, 0.5]), "level_bar", "#2d3748"),
        image("XP_Bar", rect(TOP_RIGHT, [-284, -83], [260, 16], [0, 0.5]), "level_bar", ACCENT),
    ]


def tab_bar():
    buttons = []
    w = (COLUMN_W - (len(TABS) - 1) * 6) / len(TABS)
    for i, key in enumerate(TABS):
        r = rect(TOP_LEFT, [LEFT_X + i * (w + 6), -100], [w, 46], [0, 1])
        if key is None:
            b = text_button("Tab_1", r, "Skills", [menu("CharacterPanelAndLevel", [1])], "#2c5282", 19, "Skills")
        else:
            b = button("Tab_%d" % i, r, key, [menu("CharacterPanelAndLevel", [i])], color="#2c5282")
            b["children"][0]["components"]["Text"]["fontSize"] = 19
        # A tab's word shrinks to its narrow button rather than break.
        b["children"][0]["components"]["Text"]["wrap"] = False
        buttons.append(b)
    return group("Tabs", stretch(), buttons)


def column_rect():
    return rect(TOP_LEFT, [LEFT_X, -156], [COLUMN_W, 400], [0, 1])


def hero_tab():
    return panel("CharacterPanel_0", column_rect(), [
        label("Heading", rect([0.5, 1], [0, -14], [540, 40], [0.5, 1]), "menu.hero_title", 32, ACCENT, bold=True),
        label("Help", rect([0.5, 1], [0, -60], [540, 70], [0.5, 1]), "menu.hero_help", 21, "#e2e8f0"),
        button("Characters_Button", rect([0.5, 1], [0, -150], [360, 70], [0.5, 1]), "menu.characters",
               [menu("HandleAnimationCharacterNButtons")], color="#2b6cb0"),
        label("How_To_Play", rect([0.5, 0], [0, 20], [540, 120], [0.5, 0]), "menu.how_to_play", 20, "#cbd5e0"),
    ])


SKILLS_H = 424  # the skills tab is taller than the others: a line of help under each skill
SKILL_ROW_H = 40  # its rows: the name, the marks and + over what one more level gives


def skills_tab():
    rows = []
    for r, (field, key, skill) in enumerate(SKILL_ROWS):
        # A row's parts sit on its top edge: the name and marks above it, the help under it.
        y = -110 - r * SKILL_ROW_H
        marks = []
        for m in range(MARKS):
            x = 300 + m * 30
            marks.append(image("Slot_%d" % m, rect(TOP_LEFT, [x, 9], [24, 24], [0, 0.5]), "circle", "#2d3748"))
            marks.append(image("Mark_%d" % m, rect(TOP_LEFT, [x, 9], [24, 24], [0, 0.5]), "star", ACCENT, active=False))
        rows.append(group("Row_" + field, rect(TOP_LEFT, [0, y], [COLUMN_W, SKILL_ROW_H - 2], [0, 0.5]), [
            image("Icon", rect(TOP_LEFT, [14, 0], [30, 30], [0, 0.5]), "skill_%d" % skill),
            label("Name", rect(TOP_LEFT, [52, 9], [244, 24], [0, 0.5]), key, 20, WHITE, "left"),
            label("Help", rect(TOP_LEFT, [52, -11], [446, 20], [0, 0.5]), "menu.skill_help_%d" % skill, 16, HELP_COLOUR,
                  "left"),
            *marks,
            button("Add", rect(TOP_LEFT, [508, 0], [56, 36], [0, 0.5]), "menu.skill_add", [menu("LevelSkill", [skill])],
                   color=PLAY_COLOUR),
        ]))
    return panel("CharacterPanel_1", rect(TOP_LEFT, [LEFT_X, -156], [COLUMN_W, SKILLS_H], [0, 1]), [
        label("Heading", rect(TOP_LEFT, [16, -10], [260, 36], [0, 1]), "menu.skills_title", 28, ACCENT, "left", bold=True),
        text("PointsSpend", rect(TOP_RIGHT, [-16, -10], [300, 36], [1, 1]), "Points Left: 0", 24, WHITE, "right"),
        label("Skills_Help", rect(TOP_LEFT, [16, -46], [548, 24], [0, 1]), "menu.skills_help", 17, "#e2e8f0", "left"),
        *rows,
        # Why a + did nothing: no point to spend, or the skill is full. The rules write it.
        text("Skill_Refused", rect([0.5, 0], [0, 4], [548, 24], [0.5, 0]), "", 18, "#fc8181", active=False, bold=True),
    ], active=False)


RECORDS_PANEL = len(TABS) - 1
# The records' table: a row for each map played (the tutorial keeps no records), its columns' text
# keys and widths.
RECORD_ROWS = len(MAPS) - 1
RECORD_ROW_H = 21
RECORD_COLUMNS = [("records.col_map", 176), ("records.col_best", 100), ("records.col_cleared", 88),
                  ("records.col_fastest", 92), ("records.col_kills", 92)]


def records_tab():
    """The Records page: the lines over every game, then the table of the maps played."""
    at = "Canvas/CharacterPanel_%d" % RECORDS_PANEL
    headings, cells, x = [], [], 16
    for c, (key, w) in enumerate(RECORD_COLUMNS):
        align = "left" if c == 0 else "right"
        headings.append(label("Heading_%d" % c, rect(TOP_LEFT, [x, 0], [w, 34], [0, 1]), key, 15, HELP_COLOUR, align,
                              bold=True))
        for r in range(RECORD_ROWS):
            cells.append((r, c, text("Cell_%d_%d" % (r, c), rect(TOP_LEFT, [x, -36 - r * RECORD_ROW_H], [w, RECORD_ROW_H],
                                                                 [0, 1]), "", 18, WHITE if c == 0 else "#e2e8f0", align)))
        x += w + 4
    cells.sort(key=lambda rc: (rc[0], rc[1]))
    table = group("Table", rect(TOP_LEFT, [0, -112], [COLUMN_W, 36 + RECORD_ROWS * RECORD_ROW_H], [0, 1]),
                  headings + [cell for _, _, cell in cells])
    page = panel("CharacterPanel_%d" % RECORDS_PANEL, rect(TOP_LEFT, [LEFT_X, -156], [COLUMN_W, SKILLS_H], [0, 1]), [
        label("Heading", rect(TOP_LEFT, [16, -10], [548, 36], [0, 1]), "menu.records_title", 28, ACCENT, "left", bold=True),
        text("Lifetime", rect(TOP_LEFT, [16, -44], [548, 66], [0, 1]), "", 18, "#e2e8f0", "left"),
        table,
    ], active=False)
    page["components"]["RecordsPage"] = {
        "Lifetime": at + "/Lifetime", "Table": at + "/Table",
        "Cells": [at + "/Table/Cell_%d_%d" % (r, c) for r, c, _ in cells]}
    return page


def options_tab():
    durations = []
    for i, key in enumerate(DURATION_WORDS):
        x = -190 + i * 190
        b = button("Duration_%d" % i, rect(CENTRE, [x, 130], [176, 56]), key, [menu("ChangeGameDur", [i])], color="#2c5282")
        b["children"].append(image("Mark", rect([0.5, 0], [0, -8], [150, 6], [0.5, 1]), "white", ACCENT, active=False))
        durations.append(b)
    lo, hi = MAX_ZOMBIES_RANGE
    return panel("CharacterPanel_2", rect(CENTRE, [0, -20], [720, 560]), [
        label("Heading", rect([0.5, 1], [0, -14], [600, 46], [0.5, 1]), "menu.options_title", 36, ACCENT, bold=True),
        label("Duration_Label", rect(CENTRE, [0, 184], [600, 32]), "menu.duration", 24, "#e2e8f0"),
        *durations,
        label("Cap_Label", rect(CENTRE, [-60, 56], [480, 32], [0.5, 0.5]), "menu.zombie_cap", 24, "#e2e8f0"),
        text("MaxZ", rect(CENTRE, [230, 56], [80, 36]), "6", 30, WHITE, bold=True),
        {"name": "SliderMaxZombies",
         "components": {"RectTransform": rect(CENTRE, [0, 10], [560, 40]),
                        "Slider": {"minValue": lo, "maxValue": hi, "wholeNumbers": False, "value": 6,
                                   "onValueChanged": menu("ChangeMaxZombiesScene")}}},
        label("Music_Label", rect(CENTRE, [-150, -64], [260, 32]), "menu.music", 24, "#e2e8f0"),
        switch(text_button("Music_Button", rect(CENTRE, [150, -64], [240, 56]),
                           "Música On", [{"target": "Music", "component": "MenuMusic", "method": "ChangeMusicState"}],
                           "#2d3748", 26, "MUSIC")),
        label("Bloom_Label", rect(CENTRE, [-150, -134], [260, 32]), "menu.bloom", 24, "#e2e8f0"),
        switch(button("Bloom_Button", rect(CENTRE, [150, -134], [240, 56]), "menu.bloom_toggle",
                      [menu("ChangeQualityBloomText")], color="#2d3748")),
        button("More_Options", rect([0.5, 0], [-150, 24], [330, 60], [0.5, 0]), "menu.more_options",
               [{"target": "Canvas/Options", "component": "OptionsPanelScript", "method": "Open"}], color="#2b6cb0"),
        button("Close_Options", rect([0.5, 0], [170, 24], [240, 60], [0.5, 0]), "menu.close", [menu("CloseOptions")],
               color=BACK_COLOUR),
    ], colour="#a0b0c8", active=False)


def text_tab(n, heading, lines, bindings=None, heights=None):
    """A tab of text lines (each `heights[i]` tall, 106 by default); `bindings` maps a line's index
    to the device and actions that fill its places, so the line follows the player's bindings."""
    children = [label("Heading", rect([0.5, 1], [0, -14], [540, 40], [0.5, 1]), heading, 32, ACCENT, bold=True)]
    y = -62
    for i, key in enumerate(lines):
        h = heights[i] if heights else 106
        r = rect([0.5, 1], [0, y], [548, h], [0.5, 1])
        y -= h + 4
        if bindings and i in bindings:
            device, actions = bindings[i]
            line = text("Line_%d" % i, r, "", 20, "#e2e8f0", "left")
            line["components"]["BindingsLine"] = {"Label": "Canvas/CharacterPanel_%d/Line_%d" % (n, i), "device": device,
                                                  device + "Key": key, "actions": actions}
        else:
            line = label("Line_%d" % i, r, key, 20, "#e2e8f0", "left")
        children.append(line)
    return panel("CharacterPanel_%d" % n, column_rect(), children, active=False)


CONTROLS_KEYBOARD = ["move_up move_left move_down move_right", "fire", "reload", "slot1 slot2 slot3 slot4", "grenade",
                     "medkit", "shop"]
CONTROLS_GAMEPAD = ["fire", "reload", "slot_prev slot_next", "grenade", "medkit", "shop"]


def main_buttons():
    return group("Buttons", stretch(), [
        button("Play_Button", rect([0, 0], [LEFT_X, 40], [370, 96], [0, 0]), "menu.play",
               [menu("HandleAnimationPlayNButtons")], color=PLAY_COLOUR),
        button("Quit_Button", rect([0, 0], [LEFT_X + 390, 40], [190, 96], [0, 0]), "menu.quit", [menu("Quit")],
               color=QUIT_COLOUR),
    ], anim=animator("OpenPlayQuitButtons", "ClosePlayQuitButtons"))


def stage():
    # The chosen (or browsed) survivor stands on the right of the screen.
    models = [hero_model(n, rect(CENTRE, [0, 30], [340, 340]), False, innate=True) for n in range(CHARACTERS)]
    badge = [
        panel("Owned_Mark", rect(CENTRE, [0, 0], [220, 40]), [
            image("Check", rect([0, 0.5], [22, 0], [26, 26]), "check"),
            label("Label", rect(CENTRE, [14, 0], [170, 36]), "menu.owned", 22, WHITE, bold=True)], colour=OWNED_COLOUR),
        panel("Locked_Mark", rect(CENTRE, [0, 0], [220, 40]), [
            image("Lock", rect([0, 0.5], [22, 0], [26, 26]), "lock"),
            label("Label", rect(CENTRE, [14, 0], [170, 36]), "menu.not_owned", 22, WHITE, bold=True)],
            colour=LOCKED_COLOUR, active=False),
    ]
    return group("Stage", rect([1, 0.5], [-320, -10], [560, 600]), [
        image("Pedestal", rect(CENTRE, [0, 20], [300, 300]), "circle", "#1a202c"),
        image("Pedestal_Rim", rect(CENTRE, [0, 20], [320, 320]), "circle", "#2d374860"),
        *models,
        # Whether the survivor shown is the player's: over the top of the pedestal.
        group("Ownership", rect([0.5, 1], [0, -84], [220, 40], [0.5, 1]), badge),
    ])


def chooser():
    return group("CharacterMask", stretch(), [
        panel("Chooser_Panel", column_rect(), [
            label("Heading", rect([0.5, 1], [0, -14], [540, 40], [0.5, 1]), "menu.chooser_title", 32, ACCENT, bold=True),
            label("Help", rect([0.5, 1], [0, -60], [540, 60], [0.5, 1]), "menu.chooser_help", 21, "#e2e8f0"),
            text_button("LOCK_BUTTON", rect([0.5, 1], [0, -136], [360, 70], [0.5, 1]), "Select", [menu("PickCharacterModel")],
                        PLAY_COLOUR, 30, "LOCKED"),
            button("Unlock_Open", rect([0.5, 1], [0, -220], [360, 64], [0.5, 1]), "menu.unlock_new",
                   [menu("HandleAnimationUnlockAndCharacter")], color=BUY_COLOUR),
            button("Chooser_Back", rect([0.5, 0], [0, 24], [240, 60], [0.5, 0]), "menu.back",
                   [menu("HandleAnimationCharacterNButtons")], color=BACK_COLOUR),
        ], colour="#a0b0c8"),
        {"name": "Arrow_Prev", "components": {"RectTransform": rect([1, 0.5], [-580, 20], [72, 96]),
                                              "Image": {"sprite": "button", "color": "#2d3748"},
                                              "Button": {"onClick": [menu("ChangePlayerModel", [-1])]}},
         "children": [image("Icon", stretch(12), "arrow_left")]},
        {"name": "Arrow_Next", "components": {"RectTransform": rect([1, 0.5], [-60, 20], [72, 96]),
                                              "Image": {"sprite": "button", "color": "#2d3748"},
                                              "Button": {"onClick": [menu("ChangePlayerModel", [1])]}},
         "children": [image("Icon", stretch(12), "arrow_right")]},
        image("_LOCKED", rect([1, 0.5], [-320, 30], [120, 120]), "lock", "#ffffffe0", active=False),
        text("Character_defaults", rect([1, 0.5], [-320, -262], [520, 36]), "", 24, ACCENT, bold=True),
        {"name": "Character_Selected", "components": {"RectTransform": rect([1, 0.5], [-320, -308], [220, 44]),
                                                      "Image": {"sprite": "panel", "color": "#22543dd0"}},
         "children": [image("Check", rect([0, 0.5], [24, 0], [30, 30]), "check"),
                      label("Label", rect(CENTRE, [16, 0], [160, 40]), "menu.chosen", 24, WHITE, bold=True)]},
    ], anim=animator("CloseChooseHero", "CloseChooseHero"))


def unlock_screen():
    unlocked = [hero_model(n, rect(CENTRE, [0, 0], [240, 240]), False) for n in range(FIRST_BOUGHT, CHARACTERS)]
    return panel("UnlockCharacter", rect(CENTRE, [0, -20], [760, 580]), [
        label("Heading", rect([0.5, 1], [0, -14], [700, 44], [0.5, 1]), "menu.unlock_title", 34, ACCENT, bold=True),
        label("Help", rect([0.5, 1], [0, -58], [700, 34], [0.5, 1]), "menu.unlock_help", 21, "#e2e8f0"),
        group("Display", rect(CENTRE, [0, 50], [280, 280]), [
            image("Display_Back", stretch(), "circle", "#1a202c"),
            text("Mystery", stretch(), "?", 160, "#2d3748", bold=True),
            {"name": "Smoke", "active": False,
             "components": {"RectTransform": stretch(), "Fade": {"holdSeconds": 0.35, "fadeSeconds": 0.5}, "Image": {"sprite": "smoke", "color": "#e2e8f0c0", "raycastTarget": False}}},
            group("Unlocked", stretch(), unlocked),
        ]),
        image("Round_Unlock_Color", rect([0.5, 0], [-170, 134], [30, 30]), "circle", "#ff0000"),
        text("UnlockCharText", rect([0.5, 0], [30, 130], [360, 44]), "No Money: %d $" % CHARACTER_PRICE, 28, "#ff0000", bold=True),
        button("UnlockCharButton", rect([0.5, 0], [-130, 28], [240, 68], [0.5, 0]), "menu.buy_random",
               [{"target": "ProfileManager", "component": "PlayerPrefsManagerScript", "method": "BuyRandomCharacter"}],
               color=BUY_COLOUR),
        button("UnlockBack", rect([0.5, 0], [130, 28], [240, 68], [0.5, 0]), "menu.back",
               [menu("HandleAnimationUnlockAndCharacter")], color=BACK_COLOUR),
    ], colour="#a0b0c8", anim=animator("CloseUnlock", "CloseUnlock"))


def buy_map_button(r):
    """The map screen's buy button, hidden until a map on sale is shown; its words name that
    map's price (the rules write them)."""
    b = text_button("BUY_MAP_BUTTON", r, "", [menu("BuyMapFunc")], BUY_COLOUR, 28, "BUY_MAP_BUTTON_Label")
    return {"name": b["name"], "active": False, "components": b["components"], "children": b["children"]}


DIFFICULTY_COLOUR = "#fc8181"  # the skulls of a map's difficulty


def map_card(m, r):
    """A map's button: its picture with the lock, its difficulty in skulls, its name and the waves a
    game of the chosen duration has there (the rules write them; the tutorial is a lesson)."""
    n = m["number"]
    skulls = [image("Skull_%d" % k, rect([0, 0], [6 + k * 17, 4], [16, 16], [0, 0]), "skull", DIFFICULTY_COLOUR)
              for k in range(m["difficulty"])]
    return {"name": "Map_%d" % n,
            "components": {"RectTransform": r, "Image": {"sprite": "button", "color": "#2a3a4a"},
                           "Button": {"onClick": [menu("ChangeMap", [n])]}},
            "children": [image("Picture", rect([0.5, 1], [0, -6], [138, 72], [0.5, 1]), "map_%d" % n),
                         image("Lock", rect([1, 1], [-10, -10], [30, 30], [1, 1]), "lock", WHITE, active=False),
                         label("Name", rect([0.5, 0], [0, 24], [146, 26], [0.5, 0]), "menu.map_%d" % n, 17),
                         *skulls,
                         text("Waves", rect([1, 0], [-6, 2], [80, 20], [1, 0]), "", 15, "#e2e8f0", "right")]}


def play_panel():
    maps = []
    for i, m in enumerate(MAPS):
        col, row = i % 4, i // 4
        maps.append(map_card(m, rect(TOP_LEFT, [24 + col * 158, -72 - row * 136], [150, 128], [0, 1])))
    right = 680
    return panel("Mask", rect(CENTRE, [0, -10], [1220, 640]), [
        label("Heading", rect(TOP_LEFT, [24, -14], [600, 44], [0, 1]), "menu.choose_map", 34, ACCENT, "left", bold=True),
        *maps,
        image("Map_Image", rect(TOP_LEFT, [right, -24], [512, 288], [0, 1]), "map_%d" % TUTORIAL["number"]),
        image("Locked_Map_Image", rect(TOP_LEFT, [right + 196, -84], [120, 120], [0, 1]), "lock", "#ffffffe8",
              active=False),
        text("Map_Name", rect(TOP_LEFT, [right, -322], [512, 84], [0, 1]), TUTORIAL["english"], 30, WHITE, bold=True),
        text("Map_Facts", rect(TOP_LEFT, [right, -402], [512, 30], [0, 1]), "", 22, HELP_COLOUR),
        buy_map_button(rect(TOP_LEFT, [right + 56, -440], [400, 64], [0, 1])),
        button("START_BUTTON", rect([0, 0], [right, 24], [330, 90], [0, 0]), "menu.start",
               [{"target": "MenuManager", "component": "LevelManagerScript", "method": "LoadHordeMap"}], color=PLAY_COLOUR),
        image("LOCK_START", rect([0, 0], [right + 28, 44], [50, 50], [0, 0]), "lock", WHITE, active=False),
        button("Play_Back", rect([0, 0], [right + 346, 24], [166, 90], [0, 0]), "menu.back",
               [menu("HandleAnimationPlayNButtons")], color=BACK_COLOUR),
    ], colour="#a0b0c8", anim=animator("ClosePlayMask", "ClosePlayMask"))


def rating_prompt():
    return group("RATED_panel", stretch(), [image("Dim", stretch(), "panel", "#000000a0"), panel("Dialog", rect(CENTRE, [0, 0], [640, 340]), [
        image("Star", rect([0.5, 1], [0, -20], [64, 64], [0.5, 1]), "star", ACCENT),
        label("Heading", rect([0.5, 1], [0, -92], [600, 44], [0.5, 1]), "menu.rate_title", 34, ACCENT, bold=True),
        label("Help", rect([0.5, 1], [0, -140], [560, 60], [0.5, 1]), "menu.rate_text", 22, "#e2e8f0"),
        button("Rate_Button", rect([0.5, 0], [-140, 28], [250, 68], [0.5, 0]), "menu.rate_now", [menu("RateGame")],
               color=PLAY_COLOUR),
        button("Never_Button", rect([0.5, 0], [140, 28], [250, 68], [0.5, 0]), "menu.rate_never",
               [menu("NeverShowAgainRate")], color=BACK_COLOUR),
    ], colour="#a0b0c8")], active=False)


def paths(prefix, names):
    return [prefix + n for n in names]


def manager():
    skill_marks = {field: ["Canvas/CharacterPanel_1/Row_%s/Mark_%d" % (field, m) for m in range(MARKS)]
                   for field, _, _ in SKILL_ROWS}
    # The map screen's pictures by picture index (an index no map takes stays empty).
    pictures = [""] * (max(m["picture"] for m in MAPS) + 1)
    for m in MAPS:
        pictures[m["picture"]] = "map_%d" % m["number"]
    fields = {
        "Buttons": "Canvas/Buttons", "Mask": "Canvas/Mask", "CharacterMask": "Canvas/CharacterMask", "CAMERA": "CAMERA",
        "Locked_Map_Image": "Canvas/Mask/Locked_Map_Image", "UnlockCharacter": "Canvas/UnlockCharacter",
        "Arrows": ["Canvas/CharacterMask/Arrow_Prev", "Canvas/CharacterMask/Arrow_Next"],
        "Heroes": ["Canvas/Stage/Hero_%d" % n for n in range(CHARACTERS)],
        "Durations": ["Canvas/CharacterPanel_2/Duration_%d/Mark" % i for i in range(3)],
        "Character_Selected": "Canvas/CharacterMask/Character_Selected",
        "Map_Name": "Canvas/Mask/Map_Name", "Map_Image": "Canvas/Mask/Map_Image", "Map_Images": pictures,
        "Bank_Text": "Canvas/Bank_Text", "Round_Unlock_Color": "Canvas/UnlockCharacter/Round_Unlock_Color",
        "_XP_BAR": "Canvas/XP_Bar", "_Level": "Canvas/Level_Text",
        "MUSIC": "Canvas/CharacterPanel_2/Music_Button/MUSIC", "RATED_panel": "Canvas/RATED_panel",
        "_LOCKED": "Canvas/CharacterMask/_LOCKED", "LOCKED": "Canvas/CharacterMask/Chooser_Panel/LOCK_BUTTON/LOCKED",
        "LOCK_BUTTON": "Canvas/CharacterMask/Chooser_Panel/LOCK_BUTTON", "BUY_MAP_BUTTON": "Canvas/Mask/BUY_MAP_BUTTON",
        "PointsSpend": "Canvas/CharacterPanel_1/PointsSpend", "Skills": "Canvas/Tabs/Tab_1/Skills",
        "CharacterPanel": ["Canvas/CharacterPanel_%d" % i for i in range(len(TABS))],
        "Character_defaults": "Canvas/CharacterMask/Character_defaults",
        "UnlockCharText": "Canvas/UnlockCharacter/UnlockCharText",
        "START_BUTTON": "Canvas/Mask/START_BUTTON", "UnlockCharButton": "Canvas/UnlockCharacter/UnlockCharButton",
        "UnlockBack": "Canvas/UnlockCharacter/UnlockBack", "LOCK_START": "Canvas/Mask/LOCK_START",
        "unlockSound": "unlock", "unlockSkill": "skill", "_audiosource": "MenuManager",
        "SliderMaxZombies": "Canvas/CharacterPanel_2/SliderMaxZombies", "MaxZ": "Canvas/CharacterPanel_2/MaxZ",
        "Skill_Refused": "Canvas/CharacterPanel_1/Skill_Refused", "refusalSound": "refusal",
        "Owned_Mark": "Canvas/Stage/Ownership/Owned_Mark", "Locked_Mark": "Canvas/Stage/Ownership/Locked_Mark",
        "Map_Facts": "Canvas/Mask/Map_Facts", "Map_Waves": ["Canvas/Mask/Map_%d/Waves" % m["number"] for m in MAPS],
        "Map_Difficulties": [m["difficulty"] for m in MAPS], "Duration_Words": DURATION_WORDS,
    }
    fields.update(skill_marks)
    return {"name": "MenuManager",
            "components": {"AudioSource": {}, "MainMenuManagerScript": fields,
                           "LevelManagerScript": {"HideScreen": "Canvas/HideScreen", "LoadFailed": "Canvas/LoadFailed"}, "TargetFPSScript": {}}}


def menu_scene():
    canvas_children = [
        image("Dim", stretch(), "", "#0a0c10a8"),
        image("Shade", stretch(), "vignette", WHITE),
        *top_bar(),
        stage(),
        tab_bar(),
        hero_tab(),
        skills_tab(),
        text_tab(3, "menu.controls_title", ["menu.controls_keyboard", "menu.controls_gamepad", "menu.controls_touch"],
                 {0: ("keyboard", CONTROLS_KEYBOARD), 1: ("gamepad", CONTROLS_GAMEPAD)}, [140, 116, 70]),
        text_tab(4, "menu.about_title", ["menu.about_text"]),
        records_tab(),
        main_buttons(),
        chooser(),
        unlock_screen(),
        play_panel(),
        options_tab(),
        rating_prompt(),
        options_panel.options("Canvas/"),
        # Under the picked map's name, above START: where the player looks after pressing it.
        image("LoadFailed", rect(CENTRE, [325, -138], [500, 80]), "", "#2a0b0bf0", active=False,
              children=[label("LoadFailed_Label", stretch(8), "menu.load_failed", 22, "#fed7d7", bold=True)]),
        # An opaque shade: while it is up, taps reach nothing under it.
        {"name": "HideScreen", "active": False,
         "components": {"RectTransform": stretch(), "Image": {"sprite": "shade", "color": "#000000"}},
         "children": [label("Loading", rect(CENTRE, [0, 0], [600, 60]), "menu.loading", 40, WHITE, bold=True)]},
    ]
    return {
        "name": "Main Menu",
        "objects": [
            {"name": "Map", "components": {"MapGrid": {"file": MAPS[0]["grid"], "theme": MAPS[0]["theme"]}}},
            {"name": "CAMERA", "tag": "MainCamera", "position": [36.5, 20, 35.5],
             "components": {"Camera": {"orthographicSize": 14}, "Animator": {"state": "Idle", "defaultState": "Idle"},
                            "MenuCameraShots": {"shots": [
                                {"state": s, "position": p} for s, p in [
                                    ("Idle", [36.5, 20, 35.5]), ("CloseCharacter", [36.5, 20, 35.5]),
                                    ("CloseUnlockCamera", [44, 20, 31]), ("CameraMenuController", [44, 20, 31]),
                                    ("OpenUnlockCameera", [29, 20, 42])]]}}},
            # Loads the profile when it is created, before the menu manager starts.
            {"name": "ProfileManager",
             "components": {"PlayerPrefsManagerScript": {
                 "inMenu": True, "check_char": True, "Main_Menu": "MenuManager",
                 "_unlock": ["Canvas/UnlockCharacter/Display/Unlocked/Hero_%d" % n for n in range(FIRST_BOUGHT, CHARACTERS)],
                 "SMOKE": "Canvas/UnlockCharacter/Display/Smoke"}}},
            manager(),
            {"name": "Music", "components": {"AudioSource": {"clip": "music_menu", "loop": True, "playOnAwake": True,
                                                             "volume": 0.08},
                                             "MenuMusic": {"Menu": "MenuManager"}}},
            {"name": "Canvas", "components": {"Canvas": {"referenceWidth": 1280, "referenceHeight": 720},
                                              # Escape, or B or Start on a gamepad: back from the panel on top.
                                              "HotkeysScript": {"keys": [{"button": "back", "press": [
                                                  "Canvas/Options/Panel/Box/Back", "Canvas/CharacterPanel_2/Close_Options", "Canvas/UnlockCharacter/UnlockBack",
                                                  "Canvas/CharacterMask/Chooser_Panel/Chooser_Back",
                                                  "Canvas/Mask/Play_Back"]}]},
                                              "MenuHighlight": {
                                                  "MapButtons": ["Canvas/Mask/Map_%d" % m["number"] for m in MAPS],
                                                  "BloomButton": "Canvas/CharacterPanel_2/Bloom_Button",
                                                  "MusicButton": "Canvas/CharacterPanel_2/Music_Button",
                                                  # By skill number, as LevelSkill takes them.
                                                  "SkillAdds": ["Canvas/CharacterPanel_1/Row_%s/Add" % field for field, _, _
                                                                in sorted(SKILL_ROWS, key=lambda r: r[2])],
                                                  "Tabs": ["Canvas/Tabs/Tab_%d" % i for i in range(len(TABS))]}},
             "children": canvas_children},
        ],
    }


def write(assets):
    """Writes scenes/00_main_menu.json under the assets folder `assets`."""
    write_json(assets, os.path.join("scenes", "00_main_menu.json"), with_click_sounds(menu_scene()), SCRIPT,
               ensure_ascii=False)


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser(description="Writes the main menu's scene.")
    parser.add_argument("--out", default=ASSETS, help="the assets folder to write scenes/ into (default: assets)")
    write(parser.parse_args().out)
