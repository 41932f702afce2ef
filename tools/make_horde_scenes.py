#!/usr/bin/env python3
"""Writes every generated file: the horde maps' scene files (one a row of the map table,
assets/config/maps.json, from its grid) and their shared templates, the menu's scene (through
tools/make_menu_scene.py), the tables' texts (assets/texts/tables.json) and the C++ rows the rules
and the window read the weapon, map and character tables by (src/rules/.../*.inc).

The scenes are data; this script only keeps them consistent (the same HUD, the same manager
wiring, spawn points where the grid has S). Run it after changing a table, a grid or the shared
layout:  python3 tools/make_horde_scenes.py
With --out DIR it writes them under DIR (assets/, src/) instead, for checking that the committed
files are what it makes.
"""
import argparse
import json
import os
from collections import namedtuple

import game_tables
import horde_weapons
import make_menu_scene
import options_panel
import set_pieces
import tutorial_scene
from scene_kit import (REPO, WHITE, button, call, cell_world, find_cells, image, label, nearest_cells, read_grid,
                       rect, stretch, switch, text, with_click_sounds, write_cpp, write_json)

SCRIPT = "tools/make_horde_scenes.py"
MAPS = game_tables.maps()
TUTORIAL = game_tables.tutorial_map()
CHARACTERS = game_tables.characters()[2]

# Metres of the world above and below the player on screen: close enough that the player is
# found at a glance in a crowd, far enough to see a wave coming.
CAMERA_HALF_HEIGHT = 9.5
# Metres from the shop's spot within which the player may open the shop (its glow's radius).
SHOP_ZONE_RADIUS = 2.5
# The walk of a character whose trait is speed, in metres a second (the others walk at 5).
FAST_WALK_SPEED = 5.6
# Rounds of the handgun's ammunition a game starts with: the first waves, not the whole game.
STARTING_ROUNDS = 180


def manager_call(method, args=None):
    return call("HordeManager", "HordeManagerScript", method, args)


def panel_anim():
    return {"Animator": {"state": "Opened", "defaultState": "Opened", "hiddenStates": ["Closed"],
                         "transitions": [{"trigger": "Open", "to": "Opened"}, {"trigger": "Close", "to": "Closed"}]}}

# The shop's category groups, each with its items in order of price.
CATEGORIES = horde_weapons.categories()
# The ammunition pictures by the catalogue's picture index: every kind's and the no-ammunition one.
AMMO_PICTURES = max(max(picture for _, _, picture, _ in horde_weapons.AMMO), horde_weapons.NO_AMMO_PICTURE) + 1
SHOP_W, SHOP_H = 1180, 620
ITEM_COLUMNS = 4
# The item and category buttons, and the one chosen of each.
ITEM_COLOUR, CATEGORY_COLOUR, CHOSEN_COLOUR = "#2a3a4a", "#4a5568", "#b7791f"
# The buy buttons, and either of them while the cash cannot pay.
WEAPON_BUTTON_COLOUR, AMMO_BUTTON_COLOUR, UNAFFORDABLE_COLOUR = "#2f855a", "#2b6cb0", "#4a4a52"
CARRIED_SLOTS = 4
# The shop's pointer on the screen's edge, a square this many pixels across (at 1280x720). The
# HUD's pieces keep out of the corners, where it stands when the shop lies off to a side.
WAYPOINT_SIZE = 76
CORNER = WAYPOINT_SIZE + 8


ITEM_W, ITEM_H, ITEM_ROW = 140, 126, 134  # an item card and the step from one row of them to the next


def item_button(n, col, row):
    """An item card: the weapon's picture, its name and its price (the rules write the price)."""
    pos = [232 + col * 148, -78 - row * ITEM_ROW]
    return {"name": "Item_%d" % n,
            "components": {"RectTransform": rect([0, 1], pos, [ITEM_W, ITEM_H], [0, 1]),
                           "Image": {"sprite": "button", "color": ITEM_COLOUR}, "Button": {"onClick": []}},
            # The name has room for two lines of the least text size at a phone's size.
            "children": [image("Picture", rect([0.5, 1], [0, -4], [128, 44], [0.5, 1]), "weapon_%d" % n),
                         label("Name", rect([0.5, 0], [0, 24], [136, 52], [0.5, 0]), "weapon.%d" % n, 16),
                         text("Price", rect([0.5, 0], [0, 2], [136, 24], [0.5, 0]), "", 19, WHITE, bold=True)]}


def shop_panel():
    left_top = [0, 1]
    groups = []
    for g, (key, items) in enumerate(CATEGORIES):
        groups.append({"name": "Group_%d" % g, "active": g == 0, "components": {"RectTransform": stretch()},
                       "children": [item_button(n, i % ITEM_COLUMNS, i // ITEM_COLUMNS) for i, n in enumerate(items)]})
    categories = [dict(button("Category_%d" % g, rect(left_top, [20, -78 - g * 64], [196, 56], [0, 1]), key, [],
                              color=CATEGORY_COLOUR), active=True) for g, (key, _) in enumerate(CATEGORIES)]
    for c in categories:
        c["children"][0]["components"]["Text"]["fontSize"] = 22
    right = 848
    weapons = horde_weapons.weapon_items()
    ammo = horde_weapons.ammo_items()
    detail = [
        text("Weapon_Name", rect(left_top, [right, -76], [312, 34], [0, 1]), "", 26, "#fbd38d", "left", bold=True),
        image("Weapon_Image", rect(left_top, [right, -110], [312, 48], [0, 1]), "weapon_0"),
        label("Power_Label", rect(left_top, [right, -162], [140, 26], [0, 1]), "shop.power", 18, "#e2e8f0", "left"),
        image("Bar1_Back", rect(left_top, [right + 146, -175], [166, 16], [0, 0.5]), "rating_bar", "#2d3748"),
        image("Bar1", rect(left_top, [right + 146, -175], [166, 16], [0, 0.5]), "rating_bar", "#fc8181"),
        label("Rate_Label", rect(left_top, [right, -190], [140, 26], [0, 1]), "shop.rate", 18, "#e2e8f0", "left"),
        image("Bar2_Back", rect(left_top, [right + 146, -203], [166, 16], [0, 0.5]), "rating_bar", "#2d3748"),
        image("Bar2", rect(left_top, [right + 146, -203], [166, 16], [0, 0.5]), "rating_bar", "#63b3ed"),
        # The weapon's own figures beside the bars, and how its trigger works when it fires one
        # shot a press (the rules write them from its template); three lines of the least text
        # size fit at a phone's size.
        text("Weapon_Figures", rect(left_top, [right, -218], [312, 84], [0, 1]), "", 17, "#e2e8f0", "left"),
        label("Weapon_SemiAuto", rect(left_top, [right, -302], [312, 30], [0, 1]), "shop.semi_auto", 17, "#fbd38d",
              "left", active=False),
        {"name": "Weapon_Button",
         "components": {"RectTransform": rect(left_top, [right, -336], [312, 60], [0, 1]),
                        "Image": {"sprite": "button", "color": WEAPON_BUTTON_COLOUR},
                        "Button": {"onClick": [call("SHOP/Weapon_Button", "ItemPicker", "BuyWeapon")]},
                        "ItemPicker": {"ALL_ITEMS": weapons, "item": weapons[0], "quantity": 1, "_default_quantity": 1,
                                       "ignore_txt": True, "pickerTag": ""}},
         "children": [text("Weapon_Price", stretch(), "Sell: 70 $", 28, WHITE, bold=True)]},
        text("Weapon_Resale", rect(left_top, [right, -399], [312, 21], [0, 1]), "", 17, "#a0aec0", "center"),
        label("Ammo_Label", rect(left_top, [right, -422], [312, 22], [0, 1]), "shop.ammunition", 18, "#a0aec0", "left"),
        image("AmmoImage", rect(left_top, [right, -446], [60, 60], [0, 1]), "ammo_0"),
        text("AmmoName", rect(left_top, [right + 72, -458], [240, 36], [0, 1]), "9 mm", 24, WHITE, "left"),
        {"name": "Ammo_Button",
         "components": {"RectTransform": rect(left_top, [right, -518], [312, 64], [0, 1]),
                        "Image": {"sprite": "button", "color": AMMO_BUTTON_COLOUR},
                        "Button": {"onClick": [call("SHOP/Ammo_Button", "ItemPicker", "BuyWeapon")]},
                        "ItemPicker": {"ALL_ITEMS": ammo, "item": ammo[0], "quantity": 1, "_default_quantity": 1,
                                       "_is_ammo": True, "ignore_txt": True, "pickerTag": ""}},
         "children": [text("Ammo_Price", stretch(), "Buy Ammo: 10 $", 26, WHITE, bold=True)]},
    ]
    consumables = [
        dict(button("Grenade_Buy", rect(left_top, [232, -530], [290, 64], [0, 1]), "shop.grenade",
                    [call("BombsNMeds", "BombsNMeds", "BuyBomb")], color="#744210")),
        dict(button("Medkit_Buy", rect(left_top, [532, -530], [290, 64], [0, 1]), "shop.medkit",
                    [call("BombsNMeds", "BombsNMeds", "BuyMeds")], color="#9b2c2c")),
    ]
    for c in consumables:
        c["children"][0]["components"]["Text"]["fontSize"] = 24
    highlight = {"Categories": ["SHOP/Category_%d" % g for g in range(len(CATEGORIES))],
                 "Items": ["SHOP/Group_%d/Item_%d" % (g, n) for g, (_, items) in enumerate(CATEGORIES) for n in items],
                 "normal": ITEM_COLOUR, "chosen": CHOSEN_COLOUR, "category": CATEGORY_COLOUR,
                 "WeaponButton": "SHOP/Weapon_Button", "AmmoButton": "SHOP/Ammo_Button",
                 "weaponColour": WEAPON_BUTTON_COLOUR, "ammoColour": AMMO_BUTTON_COLOUR,
                 "unaffordable": UNAFFORDABLE_COLOUR}
    cards = {"Weapons": "SHOP/Weapon_Button", "Figures": "SHOP/Weapon_Figures", "SemiAuto": "SHOP/Weapon_SemiAuto",
             "Prices": ["SHOP/Group_%d/Item_%d/Price" % (g, n)
                        for n, g in sorted((n, g) for g, (_, items) in enumerate(CATEGORIES) for n in items)]}
    return {"name": "SHOP", "active": False,
            "components": dict({"RectTransform": rect([0.5, 0.5], [0, 0], [SHOP_W, SHOP_H]),
                                "Image": {"sprite": "panel", "color": "#0d141bff"}, "ShopHighlight": highlight,
                                "ShopCards": cards},
                               **panel_anim()),
            "children": [
                # The panel's own picture lets the map show through a little; the shop's many
                # small texts need a solid ground.
                image("Backdrop", stretch(14), "", "#161c26"),
                label("SHOP_Title", rect([0.5, 1], [0, -12], [400, 52], [0.5, 1]), "hud.shop", 42, "#9ae6b4", bold=True),
                text("CashSTORE", rect([1, 1], [-190, -20], [400, 40], [1, 1]), "Cash: 0 $", 30, "#7ee07e", "right",
                     bold=True),
                button("Close_Button", rect([1, 1], [-16, -14], [160, 52], [1, 1]), "shop.close", [], color="#9c4221"),
            ] + categories + groups + detail + consumables}


def key_hint(at, action, r):
    """The corner mark of a HUD button naming its key (or pad button) as the player bound it."""
    hint = text("Key", r, "", 15, "#a0aec0", "left")
    hint["components"]["BindingsLine"] = {"Label": at + "/Key", "keyboardKey": "hud.key_hint", "gamepadKey": "hud.key_hint",
                                          "actions": [action], "touchWhenUnbound": True}
    return hint


def inventory_bar():
    cells = []
    for c in range(CARRIED_SLOTS + 1):
        hand = c == 0
        children = [image("Picture", rect([0.5, 0.5], [0, 6], [74, 40]), ""),
                    text("Count", rect([1, 0], [-4, 2], [80, 22], [1, 0]), "", 17, "#e2e8f0", "right")]
        if not hand:
            children.append(key_hint("InventoryBar/Cell_%d" % c, "slot%d" % c, rect([0, 1], [4, -2], [76, 20], [0, 1])))
        comps = {"RectTransform": rect([0, 0], [c * 90 + (12 if not hand else 0), 0], [84, 70], [0, 0]),
                 "Image": {"sprite": "button", "color": "#2f855a" if hand else "#1a202ccc"}}
        if not hand:
            comps["Button"] = {"onClick": [call("InventoryBar", "InventoryBar", "EquipSlot", [c - 1])]}
        cells.append({"name": "Cell_%d" % c, "components": comps, "children": children})

    def use(name, icon, count, key, method, x):
        return {"name": name,
                "components": {"RectTransform": rect([0, 0], [x, 0], [84, 70], [0, 0]),
                               "Image": {"sprite": "button", "color": "#1a202ccc"},
                               "Button": {"onClick": [call("BombsNMeds", "BombsNMeds", method)]}},
                "children": [image("Icon", rect([0.5, 0.5], [-8, 4], [44, 44]), icon),
                             text(count, rect([1, 0], [-6, 2], [40, 26], [1, 0]), "0", 22, WHITE, "right", bold=True),
                             key_hint("InventoryBar/" + name, key, rect([0, 1], [4, -2], [76, 20], [0, 1]))]}

    x0 = (CARRIED_SLOTS + 1) * 90 + 24
    consumables = [use("Grenade_Use", "grenade", "Bombs_Text", "grenade", "UseBomb", x0),
                   use("Medkit_Use", "medkit", "Meds_Text", "medkit", "UseMeds", x0 + 90)]
    width = x0 + 180
    return {"name": "InventoryBar",
            "components": {"RectTransform": rect([0.5, 0], [20, 14], [width, 70], [0.5, 0]),
                           "InventoryBar": {"Cells": ["InventoryBar/Cell_%d" % c for c in range(CARRIED_SLOTS + 1)]}},
            "children": cells + consumables}


def bombs_n_meds():
    return {"name": "BombsNMeds",
            "components": {"BombsNMeds": {"Bombs_Text": "InventoryBar/Grenade_Use/Bombs_Text",
                                          "Meds_Text": "InventoryBar/Medkit_Use/Meds_Text",
                                          "Use_Medkit": "medkit", "Trow_Grenade": "grenade_throw"},
                           "AudioSource": {}}}


def hotkeys():
    keys = [{"button": "grenade", "press": ["InventoryBar/Grenade_Use"]},
            {"button": "medkit", "press": ["InventoryBar/Medkit_Use"]},
            {"button": "shop", "press": ["SHOP/Close_Button", "SHOPBUTTON"]},
            # Escape, or Start on a gamepad: out of the pause, out of the shop, else pause. (B,
            # the menus' way back, is the medkit here.)
            {"button": "pause", "press": ["Options/Panel/Box/Back", "PausePanel/Box/Continue", "SHOP/Close_Button",
                                          "PAUSE_BUTTON"],
             "whileFrozen": True},
            # The window losing its focus during play.
            {"button": "focus_lost", "press": ["PAUSE_BUTTON"]}]
    keys += [{"button": "slot%d" % c, "press": ["InventoryBar/Cell_%d" % c]} for c in range(1, CARRIED_SLOTS + 1)]
    return {"HotkeysScript": {"keys": keys}}



def video_button(name, r, ready_key, at):
    """A button that shows a rewarded video; its label says whether one is ready or loading.
    `at`: the button's path in the HUD."""
    b = button(name, r, ready_key, [], color="#6b46c1")
    b["children"][0]["components"]["Text"]["fontSize"] = 24
    b["components"]["AdButtonLabel"] = {"Label": "%s/%s_Label" % (at, name), "readyKey": ready_key,
                                        "loadingKey": "hud.video_loading"}
    return b


def shop_button():
    """The open-shop button, its label naming the shop's key as bound ("SHOP" on a touch screen)."""
    b = button("SHOPBUTTON", rect([1, 0], [-130, 120], [220, 72]), "shop.open", [], active=False, color="#2f855a")
    words = b["children"][0]["components"]["Text"]
    del words["key"]
    words["text"] = ""
    b["children"][0]["components"]["BindingsLine"] = {
        "Label": "SHOPBUTTON/SHOPBUTTON_Label", "keyboardKey": "shop.open_key", "gamepadKey": "shop.open_key",
        "touchKey": "shop.open", "actions": ["shop"], "touchWhenUnbound": True}
    return b


def pause_panel():
    centre = [0.5, 0.5]
    # The reminder of the controls follows the player's bindings on the device used last.
    reminder = text("Bindings", rect([0.5, 0], [0, 16], [620, 56], [0.5, 0]), "", 18, "#cbd5e0")
    reminder["components"]["BindingsLine"] = {
        "Label": "PausePanel/Box/Bindings", "keyboardKey": "hud.bindings_keyboard", "gamepadKey": "hud.bindings_gamepad",
        "actions": ["reload", "grenade", "medkit", "shop"]}
    return {"name": "PausePanel", "active": False,
            "components": {"RectTransform": stretch(), "Image": {"sprite": "shade", "color": "#000000a0"}},
            "children": [{"name": "Box", "components": {"RectTransform": rect(centre, [0, 0], [660, 520]),
                                                        "Image": {"sprite": "panel", "color": "#101820f0"}},
                          "children": [
                              label("Pause_Title", rect([0.5, 1], [0, -24], [600, 70], [0.5, 1]), "hud.paused", 56,
                                    "#e2e8f0", bold=True),
                              button("Continue", rect(centre, [0, 96], [380, 64]), "hud.continue", [], color="#2f855a"),
                              button("Options_Button", rect(centre, [0, 20], [380, 56]), "hud.options",
                                     [{"target": "Options", "component": "OptionsPanelScript", "method": "Open"}],
                                     color="#2b6cb0"),
                              switch(button("Music_Button", rect(centre, [0, -52], [380, 56]), "hud.music_toggle", [],
                                            color="#4a5568")),
                              button("Main_Menu", rect(centre, [0, -124], [380, 56]), "hud.menu", [], color="#4a5568"),
                              reminder,
                          ]}]}


CARD_W, CARD_H = 440, 308
END_W, END_H = 1120, 640


def wave_card():
    """The card of the wave just cleared, shown in the rest time under the HUD's top-left corner
    (the rules move it to the right when the shop lies to the left): a title beside the button
    that folds it before its time, and the wave's figures one a line in one text (so they shrink
    alike)."""
    fold = button("Card_Fold", rect([1, 1], [-8, -8], [110, 34], [1, 1]), "run.card_fold", [], color="#4a5568")
    fold["children"][0]["components"]["Text"]["fontSize"] = 20
    body = text("Card_Body", rect([0.5, 1], [0, -48], [CARD_W - 24, CARD_H - 48 - 8], [0.5, 1]), "", 22, "#e2e8f0", "left")
    body["components"]["Text"]["verticalAlignment"] = "top"
    return {"name": "WaveCard", "active": False,
            "components": {"RectTransform": rect([0, 1], [24, -180], [CARD_W, CARD_H], [0, 1]),
                           "Image": {"sprite": "panel", "color": "#101820e8"}},
            "children": [text("Card_Title", rect([0, 1], [12, -8], [CARD_W - 140, 34], [0, 1]), "", 24, "#fbd38d", "left",
                              bold=True), body, fold]}


def end_panel(name, color, title, title_key, title_color, gains, doubled, again, again_key, prefix):
    """A victory or death panel over the whole screen (no HUD element half showing at its edges),
    its words in a block at the centre: the title (and, after
    a death, what killed the player), the gains as the game has always told them on the left with
    the video that doubles them under them, the summary of the game on the right in one text, and
    the two buttons in one row under both, so that none stands over a line."""
    c = [0.5, 0.5]
    half = END_H // 2
    left_x, right_x = -END_W // 4 - 10, END_W // 4 - 10
    col_w = END_W // 2 - 40
    top, row_y, row_h = 120, 40, 60
    summary = text(prefix + "_Summary", rect(c, [right_x, half - top], [col_w, END_H - top - row_y - row_h - 12], [0.5, 1]),
                   "", 24, "#e2e8f0", "left")
    summary["components"]["Text"]["verticalAlignment"] = "top"
    killer = [text("Death_Killer", rect(c, [0, half - 76], [END_W - 60, 36], [0.5, 1]), "", 26, "#feb2b2")] \
        if prefix == "Death" else []
    return {"name": name, "active": False,
            "components": dict({"RectTransform": stretch(), "Image": {"sprite": "shade", "color": color}}, **panel_anim()),
            "children": [
                label(title, rect(c, [0, half - 12], [END_W - 60, 64], [0.5, 1]), title_key, 60, title_color, bold=True),
            ] + killer + [
                text(gains, rect(c, [left_x, 50], [col_w, 220]), "", 32, WHITE),
                label(doubled, rect(c, [left_x, -110], [col_w, 40]), "hud.rewards_doubled", 28, "#68d391", active=False),
                summary,
                video_button("Watch_Video", rect(c, [left_x, -160], [col_w - 40, row_h]), "hud.watch_double",
                             name + "/Watch_Video"),
                button(again, rect(c, [-140, -half + row_y], [260, row_h], [0.5, 0]), again_key, []),
                button(prefix + "_Menu", rect(c, [140, -half + row_y], [260, row_h], [0.5, 0]), "hud.menu",
                       [{"target": ".", "component": "SceneChanger", "method": "Load", "arg": 0}], color="#4a5568"),
            ]}


def hud_template():
    top_left = [0, 1]
    top = [0.5, 1]
    top_right = [1, 1]
    bottom_right = [1, 0]
    centre = [0.5, 0.5]
    left = CORNER + 24
    children = [
        # Beside the corner they stay left of the tutorial's dialog at the top.
        text("Cash", rect(top_left, [left, -16], [236, 52], [0, 1]), "$0", 44, "#7ee07e", "left", bold=True),
        text("LEVEL_TEXT", rect(top_left, [left, -70], [236, 32], [0, 1]), "Level 0", 24, "#f6e05e", "left"),
        image("Level_Back", rect(top_left, [left, -108], [236, 14], [0, 0.5]), "level_bar", "#2d3748"),
        image("Level_Image", rect(top_left, [left, -108], [236, 14], [0, 0.5]), "level_bar", "#f6c453"),
        text("Wave_Number_text", rect(top, [0, -18], [420, 44], [0.5, 1]), "wave: 1/4", 34, WHITE, bold=True),
        # The rules write the number; its caption hangs under it and shows and hides with it.
        dict(text("Zombies_Remaining_Text", rect(top, [0, -64], [420, 40], [0.5, 1]), "0", 32, "#fc8181", active=False),
             children=[label("Zombies_Left_Label", rect([0.5, 0], [0, 2], [300, 24], [0.5, 1]), "hud.zombies_left", 18,
                             "#fed7d7")]),
        # The count-downs keep to the top, under the wave line (the zombie count is hidden while
        # they run): the player stands in the middle of the screen.
        dict(text("CountDownTimer", rect(top, [70, -62], [120, 48], [0.5, 1]), "5", 42, WHITE, "left", bold=True),
             children=[label("CountDown_Label", rect([0, 0.5], [-8, 0], [420, 40], [1, 0.5]), "hud.next_wave_in", 28,
                             "#e2e8f0", "right", bold=True)]),
        {"name": "Get_Ready", "active": False,
         "components": {"RectTransform": rect(top, [0, -116], [480, 60], [0.5, 1]),
                        "Image": {"sprite": "panel", "color": "#000000c0"}},
         "children": [label("Get_Ready_Label", stretch(), "hud.get_ready", 40, "#fbd38d", bold=True)]},
        # The zombie cap: solid, so the fight never shows through its words, and small beside
        # the corner; its caption says what the number is.
        {"name": "MaxZ_Panel", "components": {"RectTransform": rect(top_right, [-CORNER, -12], [270, 68], [1, 1]),
                                              "Image": {"sprite": "panel", "color": "#101820ff"}},
         "children": [
             label("MaxZ_Label", rect([0, 1], [10, -5], [206, 28], [0, 1]), "hud.zombie_cap", 20, "#e2e8f0", "left"),
             text("MaxZ", rect([1, 1], [-10, -4], [44, 30], [1, 1]), "1", 24, WHITE, "right", bold=True),
             {"name": "SliderMaxZombies",
              "components": {"RectTransform": rect([0.5, 0], [0, 18], [246, 20]),
                             "Slider": {"minValue": 1, "maxValue": 40, "wholeNumbers": True, "value": 1,
                                        }}},
         ]},
        shop_button(),
        dict(button("SKIP", rect(bottom_right, [-130, 36], [220, 60]), "hud.skip", [], active=False, color="#9c4221"),
             children=[label("SKIP_Label", stretch(), "hud.skip", 28, bold=True),
                       video_button("Watch_Cash", rect(centre, [-60, 164], [340, 56]), "hud.watch_cash", "SKIP/Watch_Cash")]),
        button("PAUSE_BUTTON", rect(top_right, [-CORNER - 32, -120], [64, 64]), "hud.pause_mark", [], color="#2d3748"),
        {"name": "SHOPWAYPOINT", "active": False, "components": {"RectTransform": stretch()},
         # The shop's pointer says what it points at.
         "children": [image("WaypointIndicator", rect([0, 0], [640, 360], [WAYPOINT_SIZE, WAYPOINT_SIZE]), "waypoint",
                            "#68d391", children=[label("Waypoint_Label", rect([0.5, 0], [0, 2], [WAYPOINT_SIZE, 20], [0.5, 0]), "hud.shop", 15,
                                            WHITE, bold=True)])]},
        inventory_bar(),
        bombs_n_meds(),
        wave_card(),
        shop_panel(),
        end_panel("WinPanel", "#0b1e14", "Win_Title", "hud.victory", "#fbd38d", "End_Rewards", "DOUBLE_PRIZE",
                  "Win_Again", "hud.play_again", "Win"),
        end_panel("Death_Panel", "#2a0b0b", "Death_Title", "hud.you_died", "#fc8181", "XPGAINED",
                  "RewardsDoubledDeath", "Death_Again", "hud.try_again", "Death"),
        pause_panel(),
        options_panel.options(""),
        image("HIDESCREEN", stretch(), "", "#000000"),
    ]
    return {"name": "HordeHUD", "components": dict({"Canvas": {"referenceWidth": 1280, "referenceHeight": 720,
                                                               "sortOrder": 10}, "SceneChanger": {}}, **hotkeys()),
            "children": children}


def horde_scene(m, hud):
    """The scene of the horde map `m` (a row of the map table)."""
    n = m["number"]
    rows = read_grid(m["grid"])
    spawns = find_cells(rows, "S")
    (pc, pr), = find_cells(rows, "P")
    (hc, hr), = find_cells(rows, "H")
    shop = cell_world(rows, hc, hr)
    player = cell_world(rows, pc, pr)
    testing = n == TUTORIAL
    spawn_objects = [{"name": "Spawn%d" % (i + 1), "position": cell_world(rows, c, r)} for i, (c, r) in enumerate(spawns)]
    manager = {
        "_testing": testing,
        "_max_waves": 4, "MONEY_PER_WAVE": 600, "_zombies_quantity_difficulty": 0.35, "Max_Zombies": 20,
        "_cash": 300,
        "Zombies": ["template:" + horde_name(g, horde_number(m)) for g in HORDES[horde_number(m)].groups],
        "Bosses": ["template:" + horde_name(b, horde_number(m)) for b in BOSSES],
        "Spawn_Points": ["SpawnPoints/" + s["name"] for s in spawn_objects],
        "HIDESCREEN": "HUD/HIDESCREEN", "Get_Ready": "HUD/Get_Ready", "CountDownTimer": "HUD/CountDownTimer",
        "Wave_Number_text": "HUD/Wave_Number_text", "Zombies_Remaining_Text": "HUD/Zombies_Remaining_Text",
        "Cash": "HUD/Cash", "CashSTORE": "HUD/SHOP/CashSTORE", "LEVEL_TEXT": "HUD/LEVEL_TEXT",
        "Level_Image": "HUD/Level_Image", "SliderMaxZombies": "HUD/MaxZ_Panel/SliderMaxZombies",
        "MaxZ": "HUD/MaxZ_Panel/MaxZ", "SHOP": "HUD/SHOP", "SHOPBUTTON": "HUD/SHOPBUTTON", "SKIP": "HUD/SKIP",
        "Shop_Particles": "Shop_Particles", "SHOPWAYPOINT": "HUD/SHOPWAYPOINT",
        "WaypointIndicator": "HUD/SHOPWAYPOINT/WaypointIndicator", "ShopLocation": "ShopLocation",
        "WinPanel": "HUD/WinPanel", "DOUBLE_PRIZE": "HUD/WinPanel/DOUBLE_PRIZE", "End_Rewards": "HUD/WinPanel/End_Rewards",
        "Death_Panel": "HUD/Death_Panel", "XPGAINED": "HUD/Death_Panel/XPGAINED",
        "RewardsDoubledDeath": "HUD/Death_Panel/RewardsDoubledDeath",
        "WaveCard": "HUD/WaveCard", "WaveCardTitle": "HUD/WaveCard/Card_Title", "WaveCardBody": "HUD/WaveCard/Card_Body",
        "WinSummary": "HUD/WinPanel/Win_Summary", "DeathSummary": "HUD/Death_Panel/Death_Summary",
        "DeathKiller": "HUD/Death_Panel/Death_Killer",
        "WinVideo": "HUD/WinPanel/Watch_Video", "DeathVideo": "HUD/Death_Panel/Watch_Video",
        "Last_Wave": "warning", "LevelUp": "level_up",
        "SHOP_WEAPON_BUTTONS": ["HUD/SHOP/Group_%d" % g for g in range(len(CATEGORIES))],
        "Weapon_Image": "HUD/SHOP/Weapon_Image", "WeaponImages": ["weapon_%d" % w.item for w in horde_weapons.WEAPONS],
        "AmmoImage": "HUD/SHOP/AmmoImage", "AmmoImages": ["ammo_%d" % k for k in range(AMMO_PICTURES)],
        "WeaponsInfo": ["HUD/SHOP/Bar1", "HUD/SHOP/Bar1_Back", "HUD/SHOP/Bar2"],
        "Weapon_Price": "HUD/SHOP/Weapon_Button/Weapon_Price", "Ammo_Price": "HUD/SHOP/Ammo_Button/Ammo_Price",
        "AmmoName": "HUD/SHOP/AmmoName", "Weapon_Name": "HUD/SHOP/Weapon_Name",
        "Weapon_Resale": "HUD/SHOP/Weapon_Resale",
        "Buy_sound": "purchase", "Error_Sound": "refusal",
    }
    objects = [
        {"name": "Map", "components": {"MapGrid": {"file": m["grid"], "theme": m["theme"]}}},
        {"name": "Main Camera", "tag": "MainCamera", "position": [player[0], 20, player[2]],
         "components": {"Camera": {"orthographicSize": CAMERA_HALF_HEIGHT}, "CameraFollow": {}}},
        {"name": "ProfileManager", "components": {"PlayerPrefsManagerScript": {"inMenu": False, "check_char": False}}},
        {"name": "SpawnPoints", "children": spawn_objects},
        # The shop's zone: walking in during a rest time shows the open-shop button.
        {"name": "ShopLocation", "position": shop,
         "components": {"SphereCollider": {"isTrigger": True, "radius": SHOP_ZONE_RADIUS},
                        "ShopManagerScript": {"Buy_Button": "HUD/SHOPBUTTON", "Shop_Panel": "HUD/SHOP"}}},
        {"name": "Shop_Particles", "position": shop, "active": False,
         "components": {"ParticleEffect": {"kind": "shop", "color": "#68d391", "radius": 2.5}}},
        # One character plays, named as the list's entry, made from the chosen character's template.
        {"name": "LevelManager", "position": player,
         "components": {"LevelManager": {"playerTemplates": ["template:Player_Survivor"],
                                         "_PLAYER_MODELS_VORLAND": ["template:Player_Char%d" % c
                                                                    for c in range(len(CHARACTERS))]}}},
        {"name": "HordeManager", "components": {"HordeManagerScript": manager, "RunStats": {}, "AudioSource": {}}},
        # The tracks change one after another; the source loops so that a track's end meets the next.
        {"name": "Music", "components": {"AudioSource": {"loop": True, "volume": 0.07},
                                         "PlayMusicScript": {"Musics": MUSIC_TRACKS, "_audiosource": "Music"}}},
        {"name": "Pause", "components": {"PauseScript": dict({"Pause": "HUD/PausePanel",
                                                              "MusicButton": "HUD/PausePanel/Box/Music_Button", "Music": "Music"},
                                                             **({"Tutorial_Guy": "TutorialUI/Dialog"} if testing else {}))}},
        {"name": "AdService", "components": {"LocalRewardedVideo": {"panel": "AdVideo", "countDown": "AdVideo/CountDown"}}},
        {"name": "AdManager", "components": {"AdManagerScript": {}}},
        video_panel(),
        {"name": "HUD", "template": "HordeHUD"},
    ]
    # The HUD template cannot name the scene's manager; the scene wires its controls to it.
    hud_object = objects[-1]
    hud_object["overrides"] = {
        "SKIP": {"components": {"Button": {"onClick": [manager_call("SkipShop")]}}},
        "MaxZ_Panel/SliderMaxZombies": {"components": {"Slider": {"onValueChanged": manager_call("MaxZombiesScene")}}},
        "SHOPBUTTON": {"components": {"Button": {"onClick": [
            {"target": "ShopLocation", "component": "ShopManagerScript", "method": "OpenShopPanel"}]}}},
        "SHOP/Close_Button": {"components": {"Button": {"onClick": [manager_call("CloseShop")]}}},
        "WaveCard/Card_Fold": {"components": {"Button": {"onClick": [manager_call("FoldWaveCard")]}}},
        "WinPanel/Win_Again": {"components": {"Button": {"onClick": [
            {"target": "HUD", "component": "SceneChanger", "method": "Load", "arg": n}]}}},
        "PAUSE_BUTTON": {"components": {"Button": {"onClick": [pause_call("PauseButton")]}}},
        "PausePanel/Box/Continue": {"components": {"Button": {"onClick": [pause_call("Continue")]}}},
        "PausePanel/Box/Main_Menu": {"components": {"Button": {"onClick": [pause_call("MainMenu")]}}},
        "PausePanel/Box/Music_Button": {"components": {"Button": {"onClick": [
            {"target": "Music", "component": "PlayMusicScript", "method": "ChangeMusicState"}, pause_call("ShowMusicSwitch")]}}},
        # The end panels freeze the game: after their video it stays frozen (1). The rest time's
        # video resumes the game when it closes (0).
        "WinPanel/Watch_Video": {"components": {"Button": {"onClick": [ad_call(1)]}}},
        "Death_Panel/Watch_Video": {"components": {"Button": {"onClick": [ad_call(1)]}}},
        "SKIP/Watch_Cash": {"components": {"Button": {"onClick": [ad_call(0)]}}},
        "Death_Panel/Death_Again": {"components": {"Button": {"onClick": [
            {"target": "HUD", "component": "SceneChanger", "method": "Load", "arg": n}]}}},
    }
    if testing:
        # The tutorial: its dialogs and markers, the move-to spot a few steps from the player,
        # the shop zone as a box that waits for its step, the free weapon picker.
        (sc, sr), = nearest_cells(rows, ".", (pc + 7, pr - 2), 1)
        extra, fields, zone, hud_overrides = tutorial_scene.tutorial_parts(cell_world(rows, sc, sr), hud, n,
                                                                           CAMERA_HALF_HEIGHT)
        manager.update(fields)
        hud_object["overrides"].update(hud_overrides)
        shop_location = objects[4]
        del shop_location["components"]["SphereCollider"]
        shop_location["components"] = dict(zone, **shop_location["components"])
        hud_object["overrides"]["SHOP/Weapon_Button"] = {"components": {"ItemPicker": {"_testing": True}}}
        objects += extra
    objects += set_pieces.pieces(m, rows)
    for g, (_, items) in enumerate(CATEGORIES):
        hud_object["overrides"]["SHOP/Category_%d" % g] = {
            "components": {"Button": {"onClick": [manager_call("ChooseWeaponType", [g])]}}}
        for n in items:
            hud_object["overrides"]["SHOP/Group_%d/Item_%d" % (g, n)] = {
                "components": {"Button": {"onClick": [manager_call("ChangeItemNumberAndUI", [n])]}}}
    return {"name": m["english"], "imports": ["templates/horde_hud.json", "templates/characters.json", "templates/weapons.json",
                                       "templates/consumables.json", "templates/players.json",
                                       "templates/zombie_groups.json", "templates/set_pieces.json"],
            "objects": objects}


MUSIC_TRACKS = ["music_horde_1", "music_horde_2", "music_horde_3"]


def pause_call(method):
    return {"target": "Pause", "component": "PauseScript", "method": method}


def ad_call(x):
    return {"target": "AdManager", "component": "AdManagerScript", "method": "ShowAdMenu", "args": [x]}


def video_panel():
    """The stand-in rewarded video: a full-screen spot for the game itself, over everything."""
    return {"name": "AdVideo", "active": False,
            "components": {"Canvas": {"referenceWidth": 1280, "referenceHeight": 720, "sortOrder": 50},
                           "RectTransform": stretch()},
            "children": [
                image("Backdrop", stretch(), "shade", "#05070a"),
                image("Spot", stretch(), "video_spot", WHITE),
                label("Title", rect([0.5, 1], [0, -150], [1000, 110], [0.5, 1]), "video.title", 88, "#f6e05e", bold=True),
                label("Tagline", rect([0.5, 1], [0, -270], [1000, 50], [0.5, 1]), "video.tagline", 34, WHITE),
                label("Sponsor", rect([0, 1], [24, -20], [600, 30], [0, 1]), "video.sponsor", 20, "#a0aec0", "left"),
                text("CountDown", rect([0.5, 0], [0, 150], [900, 50], [0.5, 0]), "", 34, "#e2e8f0", bold=True),
                button("Close", rect([1, 1], [-110, -52], [180, 64]), "video.close",
                       [{"target": "AdService", "component": "LocalRewardedVideo", "method": "Close"}], color="#4a5568"),
            ]}


# The zombies' own templates, hand-written: their health, speed and blows (assets/templates/characters.json).
with open(os.path.join(REPO, "assets", "templates", "characters.json"), encoding="utf-8") as f:
    KINDS = {t["name"]: t for t in json.load(f)["templates"]}


def health_of(template):
    return KINDS[template]["components"]["Health"]["maximumHealth"]


def blow_of(template):
    return KINDS[template]["components"]["MeleeWeapon"]["damage"]


def zombie(t, offset, cash, xp, horde=None):
    """A zombie of template `t` at `offset` from its group's place, paying `cash` and `xp`, made as
    tough and as strong as `horde` asks."""
    comps = {"Health": {"_cash": cash, "XP_To_Give": xp}}
    if horde and horde.toughness != 1:
        health = round(health_of(t) * horde.toughness)
        comps["Health"].update({"initialHealth": health, "maximumHealth": health})
    if horde and horde.strength != 1:
        comps["MeleeWeapon"] = {"damage": round(blow_of(t) * horde.strength)}
    return {"template": t, "position": offset, "components": comps}


# A kind of zombie in a group: its template and what its death pays, in game cash and experience.
WALKER = ("Zombie_Walker", 10, 20)
RUNNER = ("Zombie_Runner", 15, 30)
BRUTE = ("Zombie_Brute", 40, 80)

# Metres above and below the boss in its entrance's close view.
BOSS_CAMERA_HALF_HEIGHT = 6
# Horde zombies held still until the horde's entrance lets them loose.
HORDE_RELEASED = 6
# The horde boss's members in turn, from the first.
HORDE_MEMBERS = ["Zombie_Brute", "Zombie_Runner", "Zombie_Walker", "Zombie_Runner"]
# The walking bosses before a horde's toughness and strength: their health, the damage of a blow
# and their blows a second. A raging clown or the giant outruns the player, so its blows are
# spaced enough to be lived through while it is fought.
CLOWN = dict(health=1250, blow=20, rate=0.6)
GIANT = dict(health=1500, blow=25, rate=0.6)

OFFSETS = [[0, 0, 0], [1.2, 0, 0.4], [-1.1, 0, 0.6], [0.4, 0, -1.2], [-0.6, 0, -1.0], [1.6, 0, -0.8],
           [-1.8, 0, -0.2], [0.2, 0, 1.6], [2.2, 0, 0.9], [-2.1, 0, 1.3]]

# The zombie groups: a group is placed as one at a spawn point, its members round it.
GROUP_DEFS = {
    "Group_Walkers_3": [WALKER] * 3,
    "Group_Walker_Runner": [WALKER, RUNNER],
    "Group_Walkers_4": [WALKER] * 4,
    "Group_Runners_3": [RUNNER] * 3,
    "Group_Brute_Escort": [BRUTE, WALKER, WALKER],
    "Group_Mixed_6": [WALKER, WALKER, RUNNER, RUNNER, WALKER, BRUTE],
    "Group_Pack_8": [WALKER] * 5 + [RUNNER] * 3,
    "Group_Runners_5": [RUNNER] * 5,
    "Group_Brutes_2": [BRUTE, BRUTE],
    "Group_Brute_Pack": [BRUTE, RUNNER, RUNNER, WALKER, WALKER, BRUTE],
}

# A map's horde: the zombie groups of its manager, in order, and how its zombies and bosses
# differ from their templates: toughness multiplies their health, strength their blows' damage.
# Waves 1 and 2 draw from the first three groups only, so those three are the first waves' mix.
Horde = namedtuple("Horde", "groups toughness strength")
# One a difficulty of the map table, from the mildest (difficulty 1): the maps a new player opens
# later are marked harder and take harder ones, with runners and brutes sooner, bigger packs and
# tougher zombies. A horde's templates are named after its number (the first one's have the
# plain names).
HORDES = [
    # Difficulty 1, the first maps: walkers with a runner among them in waves 1 and 2.
    Horde(["Group_Walkers_3", "Group_Walker_Runner", "Group_Walkers_4",
           "Group_Runners_3", "Group_Brute_Escort", "Group_Mixed_6", "Group_Pack_8"], 1, 1),
    # Difficulty 2: a runner pack from the first wave, a bigger one later, a little tougher.
    Horde(["Group_Walkers_3", "Group_Walker_Runner", "Group_Runners_3",
           "Group_Walkers_4", "Group_Brute_Escort", "Group_Mixed_6", "Group_Pack_8", "Group_Runners_5"], 1.05, 1),
    # Difficulty 3: tougher, runners in two of the first waves' three groups, brutes from wave 3,
    # pairs of them too.
    Horde(["Group_Walker_Runner", "Group_Runners_3", "Group_Walkers_4", "Group_Brute_Escort",
           "Group_Mixed_6", "Group_Pack_8", "Group_Runners_5", "Group_Brutes_2"], 1.1, 1),
    # Difficulty 4, the maps bought and the insane game's: runners and brutes first, brute packs later,
    # tougher and stronger zombies.
    Horde(["Group_Runners_3", "Group_Brute_Escort", "Group_Walker_Runner",
           "Group_Mixed_6", "Group_Runners_5", "Group_Brutes_2", "Group_Brute_Pack"], 1.35, 1.2),
]
assert len(HORDES) == game_tables.MAX_DIFFICULTY, "a horde for each difficulty of the map table"
BOSSES = ["Boss_Clown", "Boss_Giant", "Boss_Horde"]


def horde_number(m):
    """The number of map `m`'s horde: its difficulty's (game_tables checks the difficulty)."""
    return m["difficulty"] - 1


def horde_name(name, n):
    """The name of template `name` as horde `n` makes it."""
    return name if n == 0 else "%s_H%d" % (name, n)


def group_templates():
    out = []
    for n, horde in enumerate(HORDES):
        for name in dict.fromkeys(horde.groups):  # a group listed twice is drawn twice as often
            out.append({"name": horde_name(name, n), "children": [
                dict(zombie(t, OFFSETS[i], cash, xp, horde), name="%s_%d" % (t.split("_")[1], i + 1))
                for i, (t, cash, xp) in enumerate(GROUP_DEFS[name])]})
        out += boss_templates(n, horde)
    return {"templates": out}


def boss_templates(n, horde):
    """The three bosses as horde `n` makes them: each makes its entrance through its own camera (a
    close view of it, off until the cut), screams, then fights as its flags say."""
    def boss_parts(flags, children=()):
        camera = {"name": "BossCamera", "active": False, "position": [0, 20, 0],
                  "components": {"Camera": {"orthographicSize": BOSS_CAMERA_HALF_HEIGHT, "background": "#100a0c"}}}
        script = dict(flags, BOSS_CAMERA="BossCamera", _anim=".", _audiosource=".")
        return {"ClownBossScript": script, "Animator": {}, "AudioSource": {}}, list(children) + [camera]

    def walking_boss(flags, cash, xp, boss, look, radius):
        comps, kids = boss_parts(flags)
        health = round(boss["health"] * horde.toughness)
        comps.update({"Health": {"Boss": True, "_cash": cash, "XP_To_Give": xp, "initialHealth": health,
                                 "maximumHealth": health},
                      "Character": {"look": look, "radius": radius},
                      "MeleeWeapon": {"damage": round(boss["blow"] * horde.strength), "fireRate": boss["rate"]}})
        return comps, kids
    out = []
    comps, kids = walking_boss({"CLOWN": True}, 500, 600, CLOWN, "boss_clown", 0.8)
    out.append({"name": horde_name("Boss_Clown", n), "template": "Zombie_Brute", "scale": [1.6, 1.6, 1.6],
                "components": comps, "children": kids})
    comps, kids = walking_boss({"GIANT": True}, 600, 700, GIANT, "boss_giant", 1.0)
    out.append({"name": horde_name("Boss_Giant", n), "template": "Zombie_Brute", "scale": [2, 2, 2],
                "components": comps, "children": kids})
    # The horde: ten zombies at once (its alive count is 10, and each kill counts), runners, walkers
    # and three brutes. The first six stand still until the entrance lets them loose; the other four
    # come at once.
    members = []
    for i in range(10):
        z = dict(zombie(HORDE_MEMBERS[i % len(HORDE_MEMBERS)], OFFSETS[i], 30, 60, horde),
                 name="Horde_%d" % (i + 1))
        if i < HORDE_RELEASED:
            z["components"]["AIBrain"] = {"startsEnabled": False}
        members.append(z)
    comps, kids = boss_parts({"THE_HORDE": True, "HORDE_ZOMBIES": ["Horde_%d" % (i + 1) for i in range(HORDE_RELEASED)]},
                             members)
    out.append({"name": horde_name("Boss_Horde", n), "components": comps, "children": kids})
    return out


def player_templates():
    # The game's player: the kit's figure with the game's health flags. Its death pays nothing
    # (a paying death would count as a kill). It starts with a few magazines for the handgun; the
    # shop sells the rest. Room for every kind of ammunition at once, so a purchase always fits.
    # The grenade leaves from the character's centre, turned the way the character faces (the
    # character object itself turns with the aim).
    survivor = {"imports": ["templates/characters.json", "templates/consumables.json"], "templates": [
        {"name": "Player_Survivor", "template": "Player_Default", "layer": set_pieces.PLAYER_LAYER,
         "components": {"Health": {"PLAYER": True, "_cash": 0, "XP_To_Give": 0},
                        "UseBombPlayerScript": {"Grenade": "template:Grenade_Thrown", "Spawn_Grenade": "Spawn_Grenade",
                                                "Model_Rotation": "."}},
         "children": [{"name": "Spawn_Grenade"}],
         "overrides": {"MainInventory": {"components": {"Inventory": {"slots": len(horde_weapons.AMMO) + 3, "items": [
             {"name": "9 mm", "kind": "Ammunition", "quantity": STARTING_ROUNDS, "maxStack": 9999, "icon": "ammo_0"}]}}}}}]}
    # The playable characters by number: the survivor in each one's colours; a few are faster.
    for c, character in enumerate(CHARACTERS):
        comps = {"Character": {"look": "player_%d" % c}}
        if character["fast"]:
            comps["CharacterMovement"] = {"walkSpeed": FAST_WALK_SPEED}
        survivor["templates"].append({"name": "Player_Char%d" % c, "template": "Player_Survivor", "components": comps})
    return survivor


def texts():
    """The texts the tables give: each weapon's name, each map's and what an earned map's lock
    says, each character's name and innate skills, in both languages."""
    # The languages are the hand-written table's: the names are given in each of them, and the
    # characters' skills are listed in its skill names.
    with open(os.path.join(REPO, "assets", "texts", "texts.json"), encoding="utf-8") as f:
        written = json.load(f)
    out = {"languages": written["languages"]}
    out.update(horde_weapons.texts())
    for m in MAPS:
        out["menu.map_%d" % m["number"]] = {"english": m["english"], "portuguese": m["portuguese"]}
        if "lock" in m:
            out["menu.lock_%d" % m["number"]] = {"english": m["lock"]["english"], "portuguese": m["lock"]["portuguese"]}
    out.update(game_tables.character_texts(CHARACTERS, written))
    return out


def main():
    parser = argparse.ArgumentParser(description="Writes the horde maps' scenes, their shared templates, the menu's "
                                                 "scene and the tables' texts and C++ rows.")
    parser.add_argument("--out", default=REPO, help="the folder to write assets/ and src/ into (default: the repository)")
    out = parser.parse_args().out
    assets = os.path.join(out, "assets")
    write_json(assets, "templates/weapons.json", horde_weapons.weapon_templates(), SCRIPT, ensure_ascii=False)
    hud = with_click_sounds(hud_template())
    write_json(assets, "templates/horde_hud.json", {"templates": [hud]}, SCRIPT, ensure_ascii=False)
    write_json(assets, "templates/zombie_groups.json", group_templates(), SCRIPT)
    write_json(assets, "templates/set_pieces.json", set_pieces.templates(), SCRIPT)
    write_json(assets, "templates/players.json", player_templates(), SCRIPT)
    write_json(assets, "texts/tables.json", texts(), SCRIPT, ensure_ascii=False)
    make_menu_scene.write(assets)
    for m in MAPS:
        scene = with_click_sounds(horde_scene(m, hud))
        write_json(assets, "scenes/%02d_%s.json" % (m["number"], m["slug"]), scene, SCRIPT, ensure_ascii=False)
    write_cpp(out, "src/rules/shop/weapon_table.inc", horde_weapons.catalogue_cpp(), SCRIPT, "tools/horde_weapons.py")
    write_cpp(out, "src/rules/profile/map_table.inc", game_tables.maps_cpp(MAPS), SCRIPT, "assets/" + game_tables.MAPS_FILE)
    write_cpp(out, "src/rules/profile/map_flag_fields.inc", game_tables.profile_flags_cpp(MAPS), SCRIPT,
              "assets/" + game_tables.MAPS_FILE)
    write_cpp(out, "src/rules/menu/map_flag_fields.inc", game_tables.menu_flags_cpp(MAPS), SCRIPT,
              "assets/" + game_tables.MAPS_FILE)
    write_cpp(out, "src/rules/profile/character_table.inc", game_tables.characters_cpp(), SCRIPT,
              "assets/" + game_tables.CHARACTERS_FILE)


if __name__ == "__main__":
    main()
