"""The tutorial map's own pieces, added to its horde scene by tools/make_horde_scenes.py: the two
dialogs with their continue buttons, the 17 tutorial elements (markers round what each step
speaks of, the free ammunition pickers, the end control), the two places the dialogs take, the
skip of a retried tutorial, the walks the window's arrow shows, the blue move-to spot, and the
shop zone's box that stays off until the tutorial switches it on.

Positions are in the HUD's reference pixels (1280 x 720, from the top left). The markers are laid
over the HUD elements they frame, read from the HUD template itself, so they follow its layout.

The dialogs' places keep clear of where the player can be on screen: round the screen's centre,
as far as the camera's look-ahead. The view shows the camera's height in metres whatever the
screen's shape while the UI scales with the narrower side, so that reach is a share of the
screen's height, not a count of reference pixels. tests/frontend/tutorial_layout_test.cpp holds
every step to it at three screen shapes."""
import horde_weapons
from scene_kit import label, stretch

REF_W, REF_H = 1280, 720
YELLOW, WHITE = "#f6c453", "#ffffff"
BLUE = "#4299e1"  # the move-to spot's, as step 3's Portuguese words call it blue
# Metres from the move-to spot's centre within which the player has reached it.
SPOT_RADIUS = 1.3
DIALOG, DIALOG_TEXT = "#0d141bff", "#f7fafc"
# The scene argument the death panel's Try again loads the tutorial with (World::sceneArgument).
RETRY = "retry"
# What the shop's lessons buy: the pump shotgun of step 17's text, item 12 of the catalogue.
LESSON_ITEM = 12
# Reference pixels a marker's frame stands out round what it frames (across, down); less down in
# the shop's detail column, whose lines lie close together.
FRAME_MARGIN, TIGHT_MARGIN = (6, 6), (6, 2)
# Reference pixels of the shop's cash line that its words take, right-aligned: "Cash: 10000 $"
# and its longer Portuguese wording at the line's size.
CASH_WORDS_WIDTH = 300

# Metres round the player's centre that the player may take on screen: the camera's look-ahead
# (2.5 m, towards an aim that may point anywhere) and the figure with its gun and ring.
PLAYER_REACH = 3.6
# Reference pixels between a dialog and what it keeps clear of.
GAP = 4

# The dialogs' two places. Over the map: at the top between the cash and the zombie cap, above
# the player (left, top, width, height). In the shop: over its grenade and medkit buttons, which no
# lesson uses, from the screen's foot (this many reference pixels up) to below both the player's
# reach and the last row of the weapon cards.
IN_WORLD = (350, 6, 580, 200)
IN_SHOP_BOTTOM = 8

def _rect(x, y, w, h, at=(0, 1)):
    """A rectangle given from the top left of the reference screen, held to the screen point `at`
    (a fraction of the screen, from the bottom left as the engine counts)."""
    ax, ay = at[0] * REF_W, (1 - at[1]) * REF_H
    return {"anchorMin": list(at), "anchorMax": list(at), "pivot": [0, 1],
            "anchoredPosition": [_whole(x - ax), _whole(ay - y)], "sizeDelta": [_whole(w), _whole(h)]}


def _whole(v):
    # Reference pixels are written as whole numbers where they are.
    return int(v) if float(v).is_integer() else v


def _child(name, children):
    return next(c for c in children if c["name"] == name)


def hud_rect(hud, path):
    """The rectangle (left, top, width, height) of the HUD element at `path` on the reference
    screen, laid out as the engine lays it out, and the screen point its top element holds to."""
    left, bottom, width, height = 0.0, 0.0, float(REF_W), float(REF_H)
    node, at = hud, None
    for name in path.split("/"):
        node = _child(name, node.get("children", []))
        r = node["components"]["RectTransform"]
        amin, amax = r["anchorMin"], r["anchorMax"]
        pivot, pos, size = r.get("pivot", [0.5, 0.5]), r.get("anchoredPosition", [0, 0]), r.get("sizeDelta", [100, 100])
        at = at or amin
        x0, x1 = left + amin[0] * width, left + amax[0] * width
        y0, y1 = bottom + amin[1] * height, bottom + amax[1] * height
        w, h = (x1 - x0) + size[0], (y1 - y0) + size[1]
        px, py = x0 + (x1 - x0) * pivot[0] + pos[0], y0 + (y1 - y0) * pivot[1] + pos[1]
        left, bottom, width, height = px - w * pivot[0], py - h * pivot[1], w, h
    return (left, REF_H - bottom - height, width, height), at


def _union(hud, paths):
    """The rectangle round the HUD elements at `paths`, and the screen point they hold to."""
    rects = [hud_rect(hud, p) for p in paths]
    at = rects[0][1]
    x0 = min(r[0] for r, _ in rects)
    y0 = min(r[1] for r, _ in rects)
    x1 = max(r[0] + r[2] for r, _ in rects)
    y1 = max(r[1] + r[3] for r, _ in rects)
    return (x0, y0, x1 - x0, y1 - y0), at


def _label(name, r, key, size, colour=WHITE, bold=True):
    # The tutorial's words keep the text's own alignment and the object's own activity.
    return label(name, r, key, size, colour, align=None, active=None, bold=bold)


def _button(name, r, key, on_click, colour="#2f855a", size=22, active=False, children=()):
    return {"name": name, "active": active,
            "components": {"RectTransform": r, "Image": {"sprite": "button", "color": colour}, "Button": {"onClick": on_click}},
            "children": [_label("Label", stretch(), key, size)] + list(children)}


def _frame_over(name, box, at, children=(), active=False, m=FRAME_MARGIN):
    """A marker: a bright breathing frame round `box` (left, top, width, height)."""
    x, y, w, h = box
    mx, my = m
    return {"name": name, "active": active,
            "components": {"RectTransform": _rect(x - mx, y - my, w + 2 * mx, h + 2 * my, at),
                           "Image": {"sprite": "frame", "color": YELLOW, "raycastTarget": False}},
            "children": list(children)}


def _marker(name, hud, paths, children=(), m=FRAME_MARGIN):
    box, at = _union(hud, paths)
    return _frame_over(name, box, at, children, m=m)


def _in_dialog(x_from, width, bottom, height, right=False):
    """A rectangle in a dialog's bottom corner: `x_from` reference pixels in from its left (or its
    right), `bottom` up from its foot."""
    corner = [1, 0] if right else [0, 0]
    return {"anchorMin": corner, "anchorMax": corner, "pivot": corner,
            "anchoredPosition": [-x_from if right else x_from, bottom], "sizeDelta": [width, height]}


def _in_world():
    x, y, w, h = IN_WORLD
    return _rect(x, y, w, h, [0.5, 1])


def _in_shop(hud, view_half_height):
    """The shop's place. The view shows the camera's height in metres whatever the screen's shape,
    so the player's reach below the centre is a share of the screen's height; the cards, held to
    the centre with the panel, reach their farthest share of it on a screen of the reference
    shape or wider. The top is held to the lower of the two shares."""
    (x, _, w, _), _ = _union(hud, ["SHOP/Grenade_Buy", "SHOP/Medkit_Buy"])
    cards = [hud_rect(hud, "SHOP/Group_%d/Item_%d" % (g, n))[0] for g, (_, items) in enumerate(horde_weapons.categories())
             for n in items]
    cards_foot = max(y + h for _, y, _, h in cards)
    below = max(0.5 + PLAYER_REACH / (2 * view_half_height), (cards_foot + GAP) / REF_H)
    return {"anchorMin": [0.5, 0], "anchorMax": [0.5, round(1 - below, 4)], "pivot": [0, 0],
            "anchoredPosition": [_whole(x - REF_W // 2), IN_SHOP_BOTTOM], "sizeDelta": [_whole(w), -IN_SHOP_BOTTOM]}


def _dialog(name, text_name, initial_key, buttons):
    """A dialog: its words, the device line under them, and a row of buttons along its foot. Its
    place is the layout's (TutorialLayout copies one of the two places in)."""
    words = {"name": text_name,
             "components": {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                                              "anchoredPosition": [0, 29], "sizeDelta": [-36, -78]},
                            "Text": {"key": initial_key, "fontSize": 20, "color": DIALOG_TEXT}}}
    device = {"name": "DeviceLine",
              "components": {"RectTransform": {"anchorMin": [0, 0], "anchorMax": [1, 0], "pivot": [0.5, 0],
                                               "anchoredPosition": [0, 46], "sizeDelta": [-36, 20]},
                             "Text": {"text": "", "fontSize": 15, "color": YELLOW}}}
    return {"name": name, "active": False,
            "components": {"RectTransform": _in_world(), "Image": {"sprite": "panel", "color": DIALOG}},
            "children": [words, device] + list(buttons)}


def _place(name, r):
    return {"name": name, "active": False, "components": {"RectTransform": r}}


def _free_ammo(marker, name, key, ammo_name):
    """A free tutorial ammunition picker, over the shop's own ammunition button."""
    ammo = next(a for a in horde_weapons.ammo_items() if a["name"] == ammo_name)
    picker = {"item": ammo, "quantity": 200, "_default_quantity": 200, "_testing": True, "ignore_txt": True, "pickerTag": ""}
    b = _button(name, stretch(FRAME_MARGIN[0]), key,
                [{"target": "TutorialUI/%s/%s" % (marker, name), "component": "ItemPicker", "method": "BuyAmmo", "args": [0]}],
                "#2b6cb0", 22, active=True)
    b["components"]["ItemPicker"] = picker
    return b


def _lesson_category():
    return next(g for g, (_, items) in enumerate(horde_weapons.categories()) if LESSON_ITEM in items)


def tutorial_ui(hud, view_half_height):
    """The tutorial's canvas, over the HUD, and the list of its 17 elements by index;
    `view_half_height` is the camera's, in metres."""
    advance = [{"target": "HordeManager", "component": "HordeManagerScript", "method": "ChangeTutorialText"}]
    category = _lesson_category()
    # Along the dialogs' foot: the continue buttons (hidden by the steps that ask for something
    # else) at the right, where the end's button comes at the last step; a retry's skip at the left.
    cont, shop_cont = (_button(name, _in_dialog(14, 170, 6, 36, right=True), "tutorial.continue", advance, active=True)
                       for name in ("Continue", "Shop_Continue"))
    end = _button("End", _in_dialog(14, 260, 6, 36, right=True), "tutorial.end",
                  [{"target": "HUD", "component": "SceneChanger", "method": "Load", "arg": 0}], "#b7791f", 22)
    skip = _button("Skip", _in_dialog(14, 260, 6, 36), "tutorial.skip",
                   [{"target": "TutorialUI", "component": "TutorialSkip", "method": "Skip"}], "#9c4221", 22)
    main_dialog = _dialog("Dialog", "TUTORIAL_TEXT", "tutorial.start", [cont, end, skip])
    shop_dialog = _dialog("Shop_Dialog", "TUTORIAL_TEXT_SHOP", "tutorial.start", [shop_cont])
    # Step 13 speaks of the rating and of the cash line: the rating's marker holds a second frame,
    # round the cash's words.
    rating_paths = ["SHOP/Power_Label", "SHOP/Bar1_Back", "SHOP/Rate_Label", "SHOP/Bar2_Back", "SHOP/Weapon_Figures",
                    "SHOP/Weapon_SemiAuto"]
    (rx, ry, _, _), _ = _union(hud, rating_paths)
    (cx, cy, cw, ch), cash_at = hud_rect(hud, "SHOP/CashSTORE")
    cash_words = (cx + cw - CASH_WORDS_WIDTH, cy, CASH_WORDS_WIDTH, ch)
    # A child's rectangle counts from its parent's top left, which is the rating's less its margin.
    in_rating = (cash_words[0] - rx + TIGHT_MARGIN[0], cash_words[1] - ry + TIGHT_MARGIN[1], CASH_WORDS_WIDTH, ch)
    elements = {
        0: main_dialog,
        1: cont,
        2: _marker("Marker_Ammo", hud, ["SHOP/Ammo_Button"],
                   [_free_ammo("Marker_Ammo", "Free_9mm", "tutorial.free_9mm", "9 mm")]),
        3: _marker("Marker_Rating", hud, rating_paths, [_frame_over("Marker_Cash_Line", in_rating, [0, 1], active=True)],
                   m=TIGHT_MARGIN),
        4: _frame_over("Marker_Cash", cash_words, cash_at),
        5: shop_dialog,
        6: shop_cont,
        7: _marker("Marker_Offer", hud, ["SHOP/Category_%d" % g for g in range(len(horde_weapons.categories()))]),
        8: _marker("Marker_Category", hud, ["SHOP/Category_%d" % category]),
        9: _marker("Marker_Item", hud, ["SHOP/Group_%d/Item_%d" % (category, LESSON_ITEM)]),
        10: _marker("Marker_Buy", hud, ["SHOP/Weapon_Button"], m=TIGHT_MARGIN),
        11: _marker("Marker_Sell", hud, ["SHOP/Weapon_Button"], m=TIGHT_MARGIN),
        12: _marker("Marker_Slugs", hud, ["SHOP/Ammo_Button"],
                    [_free_ammo("Marker_Slugs", "Free_Slugs", "tutorial.free_slugs", "Shotgun Slug")]),
        13: _marker("Marker_Exit", hud, ["SHOP/Close_Button"]),
        14: end,
        15: _marker("Marker_Slot", hud, ["InventoryBar/Cell_0"]),
        16: _marker("Marker_Grenade", hud, ["InventoryBar/Grenade_Use", "InventoryBar/Medkit_Use"]),
    }
    inside = {1: "Dialog/", 6: "Shop_Dialog/", 14: "Dialog/"}
    paths = ["TutorialUI/" + inside.get(i, "") + elements[i]["name"] for i in range(17)]
    ui = {"name": "TutorialUI",
          "components": {"Canvas": {"referenceWidth": REF_W, "referenceHeight": REF_H, "sortOrder": 20},
                         # Enter, or A on a gamepad, moves a dialog on; a line names the device's controls.
                         "HotkeysScript": {"keys": [{"button": "continue", "press": [paths[1], paths[6], paths[14]]}]},
                         "TutorialDeviceLine": {"Lines": ["TutorialUI/Dialog/DeviceLine", "TutorialUI/Shop_Dialog/DeviceLine"],
                                                "Continues": [paths[1], paths[6]]},
                         "TutorialLayout": {"Shop": "HUD/SHOP", "InWorld": "TutorialUI/Place_World",
                                            "InShop": "TutorialUI/Place_Shop",
                                            "Dialogs": ["TutorialUI/Dialog", "TutorialUI/Shop_Dialog"]},
                         "TutorialSkip": {"RetryArgument": RETRY, "Button": "TutorialUI/Dialog/Skip",
                                          "Pickers": ["TutorialUI/Marker_Ammo/Free_9mm", "TutorialUI/Marker_Slugs/Free_Slugs"],
                                          "WeaponPicker": "HUD/SHOP/Weapon_Button", "Category": category,
                                          "Item": LESSON_ITEM}},
          "children": [_place("Place_World", _in_world()), _place("Place_Shop", _in_shop(hud, view_half_height))]
                      + [elements[i] for i in range(17) if i not in inside]}
    return ui, paths


def tutorial_parts(spot, hud, number, view_half_height):
    """The scene objects, the horde manager's fields, the shop zone's changes and the HUD's for
    the tutorial, scene `number`; `hud` is the HUD template the markers frame the elements of,
    `view_half_height` the metres the camera shows above and below its centre."""
    ui, paths = tutorial_ui(hud, view_half_height)
    objects = [
        ui,
        # The blue place step 3 asks the player to walk to: a pulsing ring on the ground, sparkling.
        {"name": "MoveToSpot", "position": spot, "active": False,
         "components": {"SphereCollider": {"isTrigger": True, "radius": SPOT_RADIUS}, "TutorialMoveToSpotScript": {},
                        "Renderer": {"shape": "spot", "color": BLUE, "size": [2 * SPOT_RADIUS, 0.05, 2 * SPOT_RADIUS],
                                     "order": 1},
                        "ParticleEffect": {"kind": "shop", "color": BLUE, "radius": SPOT_RADIUS}}},
        # The walks the steps ask for, for the arrow at the player's feet: to the spot while it
        # shows, to the shop while its waypoint does.
        {"name": "TutorialWay",
         "components": {"TutorialWay": {"Signs": ["MoveToSpot", "HUD/SHOPWAYPOINT"], "Places": ["MoveToSpot", "ShopLocation"]}}},
    ]
    fields = {"TUTORIAL": paths, "TUTORIAL_TEXT": "TutorialUI/Dialog/TUTORIAL_TEXT",
              "TUTORIAL_TEXT_SHOP": "TutorialUI/Shop_Dialog/TUTORIAL_TEXT_SHOP",
              "MOVE_TO_SPOT_TUT": "MoveToSpot", "SHOP_TUTORIAL": "ShopLocation"}
    # The tutorial's shop zone is a box, off until step 7.
    zone = {"BoxCollider": {"isTrigger": True, "size": [5, 2, 5], "enabled": False}}
    # The death panel's Try again loads the tutorial as a retry, which offers the skip.
    hud_overrides = {"Death_Panel/Death_Again": {"components": {"Button": {"onClick": [
        {"target": "HUD", "component": "SceneChanger", "method": "LoadWith", "args": [number, RETRY]}]}}}}
    return objects, fields, zone, hud_overrides
