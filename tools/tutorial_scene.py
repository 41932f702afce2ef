"""The tutorial map's own pieces, added to its horde scene by tools/make_horde_scenes.py: the two
dialogs with their continue buttons, the 17 tutorial elements (markers beside what each step
speaks of, the free ammunition pickers, the end control), the blue move-to spot, and the shop
zone's box that stays off until the tutorial switches it on.

Positions are in the HUD's reference pixels (1280 x 720, from the top left), beside the HUD's
own buttons (tools/make_horde_scenes.py lays those out)."""
import horde_weapons
from scene_kit import label, stretch

YELLOW, WHITE = "#f6c453", "#ffffff"
DIALOG, DIALOG_TEXT = "#0d141bff", "#f7fafc"


# Where an element holds on the screen, as the HUD part it points at does: the shop panel to the
# centre, the inventory bar to the bottom, the top line to the top (so that a screen of another
# shape moves both alike).
ANCHORS = {"top": ([0.5, 1], (640, 0)), "centre": ([0.5, 0.5], (640, 360)), "bottom": ([0.5, 0], (640, 720)),
           "corner": ([0, 1], (0, 0))}


def _rect(x, y, w, h, anchor="corner"):
    """A rectangle given from the top left of the reference screen (1280 x 720), held to `anchor`."""
    at, (ax, ay) = ANCHORS[anchor]
    return {"anchorMin": at, "anchorMax": at, "pivot": [0, 1], "anchoredPosition": [x - ax, ay - y], "sizeDelta": [w, h]}


def _label(name, r, key, size, colour=WHITE, bold=True):
    # The tutorial's words keep the text's own alignment and the object's own activity.
    return label(name, r, key, size, colour, align=None, active=None, bold=bold)


def _button(name, r, key, on_click, colour="#2f855a", size=22, active=False, children=()):
    return {"name": name, "active": active,
            "components": {"RectTransform": r, "Image": {"sprite": "button", "color": colour}, "Button": {"onClick": on_click}},
            "children": [_label("Label", stretch(), key, size)] + list(children)}


def _frame(name, x, y, w, h, children=(), anchor="centre"):
    """A marker: a bright breathing frame round what the step's text speaks of."""
    return {"name": name, "active": False,
            "components": {"RectTransform": _rect(x, y, w, h, anchor),
                           "Image": {"sprite": "frame", "color": YELLOW, "raycastTarget": False}},
            "children": list(children)}


def _dialog(name, r, text_name, initial_key):
    return {"name": name, "active": False,
            "components": {"RectTransform": r, "Image": {"sprite": "panel", "color": DIALOG}},
            "children": [{"name": text_name,
                          "components": {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                                           "anchoredPosition": [0, 8], "sizeDelta": [-36, -36]},
                                         "Text": {"key": initial_key, "fontSize": 20, "color": DIALOG_TEXT}}},
                         {"name": "DeviceLine",
                          "components": {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                                           "anchoredPosition": [0, 4], "sizeDelta": [-36, 22]},
                                         "Text": {"text": "", "fontSize": 15, "color": YELLOW}}}]}


def _free_ammo(marker, name, key, ammo_name):
    """A free tutorial ammunition picker, over the shop's own ammunition button."""
    ammo = next(a for a in horde_weapons.ammo_items() if a["name"] == ammo_name)
    picker = {"item": ammo, "quantity": 200, "_default_quantity": 200, "_testing": True, "ignore_txt": True, "pickerTag": ""}
    b = _button(name, stretch(6), key, [{"target": "TutorialUI/%s/%s" % (marker, name), "component": "ItemPicker", "method": "BuyAmmo", "args": [0]}], "#2b6cb0", 22, active=True)
    b["components"]["ItemPicker"] = picker
    return b


def tutorial_ui():
    """The tutorial's canvas, over the HUD, and the list of its 17 elements by index."""
    main_dialog = _dialog("Dialog", _rect(280, 4, 580, 124, "top"), "TUTORIAL_TEXT", "tutorial.start")
    shop_dialog = _dialog("Shop_Dialog", _rect(280, 400, 600, 130, "centre"), "TUTORIAL_TEXT_SHOP", "tutorial.start")
    advance = [{"target": "HordeManager", "component": "HordeManagerScript", "method": "ChangeTutorialText"}]
    elements = {
        0: main_dialog,
        # The continue buttons lie inside their dialogs: hidden with them, and by the steps that
        # ask for something else.
        1: _button("Continue", _rect(380, 128, 200, 48), "tutorial.continue", advance, active=True),
        2: _frame("Marker_Ammo", 892, 562, 324, 76, [_free_ammo("Marker_Ammo", "Free_9mm", "tutorial.free_9mm", "9 mm")]),
        3: _frame("Marker_Rating", 892, 306, 324, 60),
        4: _frame("Marker_Cash", 870, 64, 176, 52),
        5: shop_dialog,
        6: _button("Shop_Continue", _rect(400, 134, 200, 44), "tutorial.continue", advance, active=True),
        7: _frame("Marker_Offer", 64, 122, 208, 456),
        8: _frame("Marker_Category", 64, 250, 208, 68),
        9: _frame("Marker_Item", 424, 122, 152, 116),
        10: _frame("Marker_Buy", 892, 378, 324, 76),
        11: _frame("Marker_Sell", 892, 378, 324, 76),
        12: _frame("Marker_Slugs", 892, 562, 324, 76,
                   [_free_ammo("Marker_Slugs", "Free_Slugs", "tutorial.free_slugs", "Shotgun Slug")]),
        13: _frame("Marker_Exit", 1048, 58, 172, 64),
        14: _button("End", _rect(460, 470, 360, 72, "centre"), "tutorial.end",
                    [{"target": "HUD", "component": "SceneChanger", "method": "Load", "arg": 0}], "#b7791f", 28),
        15: _frame("Marker_Slot", 327, 630, 96, 82, anchor="bottom"),
        16: _frame("Marker_Grenade", 801, 630, 186, 82, anchor="bottom"),
    }
    main_dialog["children"].append(elements[1])
    shop_dialog["children"].append(elements[6])
    paths = ["TutorialUI/" + ("Dialog/" if i == 1 else "Shop_Dialog/" if i == 6 else "") + elements[i]["name"]
             for i in range(17)]
    ui = {"name": "TutorialUI",
          "components": {"Canvas": {"referenceWidth": 1280, "referenceHeight": 720, "sortOrder": 20},
                         # Enter, or A on a gamepad, moves a dialog on; a line names the device's controls.
                         "HotkeysScript": {"keys": [{"button": "continue", "press": [paths[1], paths[6], paths[14]]}]},
                         "TutorialDeviceLine": {"Lines": ["TutorialUI/Dialog/DeviceLine", "TutorialUI/Shop_Dialog/DeviceLine"]}},
          "children": [elements[i] for i in range(17) if i not in (1, 6)]}
    return ui, paths


def tutorial_parts(spot):
    """The scene objects, the horde manager's fields and the shop zone's changes for the tutorial."""
    ui, paths = tutorial_ui()
    objects = [
        ui,
        # The blue place step 3 asks the player to walk to.
        {"name": "MoveToSpot", "position": spot, "active": False,
         "components": {"SphereCollider": {"isTrigger": True, "radius": 1.3}, "TutorialMoveToSpotScript": {},
                        "ParticleEffect": {"kind": "shop", "color": "#4299e1", "radius": 1.3}}},
    ]
    fields = {"TUTORIAL": paths, "TUTORIAL_TEXT": "TutorialUI/Dialog/TUTORIAL_TEXT",
              "TUTORIAL_TEXT_SHOP": "TutorialUI/Shop_Dialog/TUTORIAL_TEXT_SHOP",
              "MOVE_TO_SPOT_TUT": "MoveToSpot", "SHOP_TUTORIAL": "ShopLocation"}
    # The tutorial's shop zone is a box, off until step 7.
    zone = {"BoxCollider": {"isTrigger": True, "size": [5, 2, 5], "enabled": False}}
    return objects, fields, zone
