"""What every scene generator shares: the UI element builders (rect, stretch, text, label, image,
button), the map grid helpers, and the writing of generated files, each of which says that it is
generated and by which script.

The generators import from here and never from one another's helpers, so no two import each
other. Output is plain dicts in the order json.dump writes them: the committed files are compared
byte for byte with what the generators make (tools/check.sh)."""
import json
import os

TOOLS = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.normpath(os.path.join(TOOLS, ".."))
ASSETS = os.path.join(REPO, "assets")

WHITE = "#ffffff"

# The top-level key every generated JSON file carries; the scene loader and the text table skip it.
GENERATED_BY = "generated_by"


# ---------------------------------------------------------------- UI elements


def rect(anchor, pos, size, pivot=None):
    r = {"anchorMin": anchor, "anchorMax": anchor, "anchoredPosition": pos, "sizeDelta": size}
    if pivot:
        r["pivot"] = pivot
    return r


def stretch(margin=0):
    return {"anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0], "sizeDelta": [-2 * margin, -2 * margin]}


def text(name, r, value, size=28, color=WHITE, align="center", active=True, bold=False):
    comps = {"RectTransform": r, "Text": {"text": value, "fontSize": size, "color": color, "alignment": align, "bold": bold}}
    return {"name": name, "active": active, "components": comps}


def label(name, r, key, size=28, color=WHITE, align="center", active=True, bold=False):
    """A fixed label: its words come from the text table in the device's language. `align` None
    leaves the alignment to the text's default; `active` None leaves the object's flag out."""
    words = {"key": key, "fontSize": size, "color": color}
    if align is not None:
        words["alignment"] = align
    words["bold"] = bold
    o = {"name": name}
    if active is not None:
        o["active"] = active
    o["components"] = {"RectTransform": r, "Text": words}
    return o


def image(name, r, sprite="", color=WHITE, active=True, children=None):
    o = {"name": name, "active": active, "components": {"RectTransform": r, "Image": {"sprite": sprite, "color": color}}}
    if children:
        o["children"] = children
    return o


def button(name, r, key, on_click, active=True, color="#2b6cb0"):
    return {"name": name, "active": active,
            "components": {"RectTransform": r, "Image": {"sprite": "button", "color": color}, "Button": {"onClick": on_click}},
            "children": [label(name + "_Label", stretch(), key, 28, bold=True)]}


def switch(b):
    """An on/off button (from `button`): its words keep to the left of a "Mark" picture the rules
    set, a tick while on and a cross while off, as they colour the button."""
    words = b["children"][0]["components"]["RectTransform"]
    words.update(stretch())
    words["anchoredPosition"], words["sizeDelta"] = [-18, 0], [-44, 0]
    b["children"].append(image("Mark", rect([1, 0.5], [-12, 0], [28, 28], [1, 0.5]), "check", WHITE))
    return b


def call(target, component, method, args=None):
    """A button's or slider's call of `method` on `component` of the object `target`."""
    b = {"target": target, "component": component, "method": method}
    if args is not None:
        b["args"] = args
    return b


def with_click_sounds(tree):
    """Every button in the tree clicks when pressed. A template's own buttons carry it already,
    so the overrides of a placed template are left alone."""
    if isinstance(tree, dict):
        comps = tree.get("components")
        if isinstance(comps, dict) and "Button" in comps:
            comps.setdefault("ButtonSoundScript", {"Click": "button_click"})
        for k, v in tree.items():
            if k != "overrides":
                with_click_sounds(v)
    elif isinstance(tree, list):
        for v in tree:
            with_click_sounds(v)
    return tree


# ---------------------------------------------------------------- map grids


def read_grid(grid_file):
    """The rows of a map grid, `grid_file` relative to the assets folder (maps/map01.txt)."""
    with open(os.path.join(ASSETS, grid_file)) as f:
        return [line.rstrip("\n") for line in f if line.strip()]


def cell_world(rows, col, row):
    """The world place (metres) of a cell's centre: x east, z north, row 0 the north edge."""
    return [col + 0.5, 0, (len(rows) - 1 - row) + 0.5]


def find_cells(rows, ch):
    """The cells holding `ch`, in reading order, as (column, row)."""
    return [(c, r) for r, line in enumerate(rows) for c, x in enumerate(line) if x == ch]


def nearest_cells(rows, ch, to, count):
    """The `count` cells holding `ch` nearest to the cell `to` (column, row)."""
    cells = find_cells(rows, ch)
    cells.sort(key=lambda c: ((c[0] - to[0]) ** 2 + (c[1] - to[1]) ** 2, c))
    return cells[:count]


# ---------------------------------------------------------------- generated files


def write_json(root, rel, data, script, ensure_ascii=True):
    """Writes `data` (a dict) to `root`/`rel` with the generated_by key first, naming `script`."""
    marked = {GENERATED_BY: script}
    marked.update(data)
    _write(root, rel, json.dumps(marked, indent=1, ensure_ascii=ensure_ascii) + "\n")


def write_cpp(root, rel, body, script, source):
    """Writes a C++ fragment that says it is generated, by which script and from what."""
    head = ("// Generated by %s from %s: do not edit; change the source and run\n"
            "// python3 tools/make_horde_scenes.py (tools/check.sh holds the committed file to it).\n" % (script, source))
    _write(root, rel, head + body)


def _write(root, rel, content):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(content)
