"""The game's tables of maps and characters (assets/config/maps.json, characters.json), read and
checked for the generators and tools/sweep.py. A fault stops the run with the file and the field."""
import json
import os
import sys

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
MAPS_FILE = "config/maps.json"
CHARACTERS_FILE = "config/characters.json"

# The innate skills a character may have, in the C++ table's field order, by the menu's word.
INNATE_FIELDS = [("dealer", "dealer"), ("medic", "medic"), ("marksman", "marksman"), ("military", "military"),
                 ("berserk", "ninja"), ("fighter", "fighter"), ("extra pocket", "extraPocket")]
SPEED = "speed"
MAX_INNATE = 5  # the highest level a skill reaches, bought or innate
# The names of the innate skills in assets/texts/texts.json, by the table's word; speed is a
# quicker walk, whatever its level, so its words carry no level.
INNATE_TEXTS = {"dealer": "menu.skill_dealer", "medic": "menu.skill_medic", "marksman": "menu.skill_marksman",
                "military": "menu.skill_military", "berserk": "menu.skill_ninja", "fighter": "menu.skill_fighter",
                "extra pocket": "menu.skill_extra_pocket", SPEED: "menu.innate_speed"}
MAX_DIFFICULTY = 4  # the hardest a map is marked: 1 easy to 4 very hard


def fail(file, where, why):
    sys.exit("%s: %s: %s" % (file, where, why))


def _read(rel):
    try:
        with open(os.path.join(ASSETS, rel)) as f:
            return json.load(f)
    except (OSError, ValueError) as e:
        sys.exit("%s: cannot be read: %s" % (rel, e))


def _whole(file, where, value, lo, hi=None):
    if not isinstance(value, int) or isinstance(value, bool) or value < lo or (hi is not None and value > hi):
        fail(file, where, "must be a whole number from %d%s" % (lo, "" if hi is None else " to %d" % hi))
    return value


def maps():
    """The horde maps in number order, each a dict as the file gives it, with "grid" added."""
    data = _read(MAPS_FILE)
    rows = data.get("maps")
    if not isinstance(rows, list) or not rows:
        fail(MAPS_FILE, "maps", "must be a list of maps")
    keys, slugs = set(), set()
    for i, m in enumerate(rows):
        where = "map %d" % (i + 1)
        if _whole(MAPS_FILE, where + ": number", m.get("number"), 1) != i + 1:
            fail(MAPS_FILE, where + ": number", "maps are numbered 1, 2, 3... in order")
        for field in ("slug", "english", "portuguese", "theme"):
            if not isinstance(m.get(field), str) or not m[field]:
                fail(MAPS_FILE, "%s: %s" % (where, field), "must be a non-empty string")
        if m["slug"] in slugs:
            fail(MAPS_FILE, where + ": slug", "'%s' is another map's" % m["slug"])
        slugs.add(m["slug"])
        _whole(MAPS_FILE, where + ": picture", m.get("picture"), 0)
        _whole(MAPS_FILE, where + ": difficulty", m.get("difficulty"), 1, MAX_DIFFICULTY)
        opens = m.get("opens")
        if opens is not None:
            ways = [k for k in ("win", "duration", "price") if k in opens]
            if len(ways) != 1 or any(k not in ("win", "duration", "price", "nameless") for k in opens):
                fail(MAPS_FILE, where + ": opens", "takes one of win, duration or price (and nameless with a price)")
            if "nameless" in opens and "price" not in opens:
                fail(MAPS_FILE, where + ": opens", "only a map on sale can be nameless")
            if "win" in opens:
                _whole(MAPS_FILE, where + ": opens: win", opens["win"], 1, len(rows))
            if "duration" in opens:
                _whole(MAPS_FILE, where + ": opens: duration", opens["duration"], 0, 2)
            if "price" in opens:
                _whole(MAPS_FILE, where + ": opens: price", opens["price"], 1)
            if "profileKey" not in m:
                fail(MAPS_FILE, where + ": profileKey", "a map that opens needs the profile key that keeps it open")
            earned = "price" not in opens
            lock = m.get("lock")
            if earned and not (isinstance(lock, dict) and all(isinstance(lock.get(k), str) and lock[k]
                                                              for k in ("english", "portuguese"))):
                fail(MAPS_FILE, where + ": lock", "an earned map says how to earn it: {\"english\": ..., \"portuguese\": ...}")
            if not earned and "lock" in m:
                fail(MAPS_FILE, where + ": lock", "a map on sale shows its buy button, not a lock text")
        key = m.get("profileKey")
        if key is not None:
            if not isinstance(key, str) or not key.startswith("MAP") or not key[3:].isdigit():
                fail(MAPS_FILE, where + ": profileKey", "must be MAP and a number (the C++ field has that name)")
            if key in keys:
                fail(MAPS_FILE, where + ": profileKey", "'%s' is another map's" % key)
            keys.add(key)
        m["grid"] = "maps/map%02d.txt" % m["number"]
    tutorial = data.get("tutorial")
    _whole(MAPS_FILE, "tutorial", tutorial, 1, len(rows))
    _check_difficulty_order(rows)
    return rows


def _check_difficulty_order(rows):
    """The maps get harder as they open: see the file's about."""
    def fault(m, why):
        fail(MAPS_FILE, "map %d: difficulty" % m["number"], why)
    opening = [m for m in rows if m.get("opens")]
    easiest_closed = min((m["difficulty"] for m in opening), default=MAX_DIFFICULTY)
    for m in rows:
        opens = m.get("opens") or {}
        if not opens and m["difficulty"] > easiest_closed:
            fault(m, "an open map is not harder than a map that must be earned or bought (%d)" % easiest_closed)
        if "win" in opens and m["difficulty"] < rows[opens["win"] - 1]["difficulty"]:
            fault(m, "not easier than map %d, whose win opens it" % opens["win"])
        if opens.get("duration") == 2:
            for medium in (o for o in opening if o["opens"].get("duration") == 1):
                if m["difficulty"] < medium["difficulty"]:
                    fault(m, "the insane game's map is not easier than the medium game's (map %d)" % medium["number"])


def tutorial_map():
    return _read(MAPS_FILE)["tutorial"]


def characters():
    """(price, owned, rows): each row has "innate" ({word: level}) and "fast" (a quicker walk)."""
    data = _read(CHARACTERS_FILE)
    price = _whole(CHARACTERS_FILE, "price", data.get("price"), 1)
    rows = data.get("characters")
    if not isinstance(rows, list) or not rows:
        fail(CHARACTERS_FILE, "characters", "must be a list of characters")
    owned = _whole(CHARACTERS_FILE, "owned", data.get("owned"), 1, len(rows))
    words = {w for w, _ in INNATE_FIELDS} | {SPEED}
    for i, c in enumerate(rows):
        innate = c.get("innate")
        if not isinstance(innate, dict):
            fail(CHARACTERS_FILE, "character %d: innate" % i, "must map skill words to levels")
        for w, level in innate.items():
            if w not in words:
                fail(CHARACTERS_FILE, "character %d: innate: %s" % (i, w), "no such skill (%s)" % ", ".join(sorted(words)))
            _whole(CHARACTERS_FILE, "character %d: innate: %s" % (i, w), level, 1, MAX_INNATE)
        c["fast"] = SPEED in innate
        if "words" in c and not isinstance(c["words"], str):
            fail(CHARACTERS_FILE, "character %d: words" % i, "must be the menu's text")
        name = c.get("name")
        if not (isinstance(name, str) and name) and not (
                isinstance(name, dict) and set(name) == {"english", "portuguese"}
                and all(isinstance(v, str) and v for v in name.values())):
            fail(CHARACTERS_FILE, "character %d: name" % i,
                 "must be a name, or {\"english\": ..., \"portuguese\": ...} where the languages differ")
    return price, owned, rows


def innate_words(character):
    """The menu's words for a character's innate skills: "++fighter +berserk", or the row's own
    "words" where the menu has always written them otherwise."""
    if "words" in character:
        return character["words"]
    return " ".join("+" * level + word for word, level in character["innate"].items())


def character_texts(rows, texts):
    """Each character's name (character.name_N) and its innate skills in words
    (character.innate_N: "Innate: Fighter +2, Ninja ancestry +1"), in every language of the
    hand-written texts `texts` (assets/texts/texts.json as read), whose skill names they use."""
    out = {}
    for n, c in enumerate(rows):
        name, innate = {}, {}
        for field in texts["languages"].values():
            def words(key):
                return texts[key][field]
            name[field] = c["name"] if isinstance(c["name"], str) else c["name"][field]
            skills = [words(INNATE_TEXTS[w]) + ("" if w == SPEED else " +%d" % level) for w, level in c["innate"].items()]
            innate[field] = words("menu.innate_list").replace("{0}", ", ".join(skills)) if skills else words("menu.innate_none")
        out["character.name_%d" % n] = name
        out["character.innate_%d" % n] = innate
    return out


# ---------------------------------------------------------------- the C++ rows the rules read

OPENINGS = {"win": "MapOpening::WinOnMap", "duration": "MapOpening::WinOfDuration", "price": "MapOpening::Price"}


def _opening(m):
    opens = m.get("opens")
    if not opens:
        return "MapOpening::Always", 0, False
    way = next(k for k in OPENINGS if k in opens)
    return OPENINGS[way], opens[way], bool(opens.get("nameless"))


def maps_cpp(rows):
    """The map table as C++ rows (src/rules/profile/map_table.inc), for the rules and the window."""
    lines = []
    for m in rows:
        opening, by, nameless = _opening(m)
        lines.append('    {%d, "%s", "%s", %d, %s, %d, %s, "%s"},' % (
            m["number"], m["slug"], m["theme"], m["picture"], opening, by, "true" if nameless else "false",
            m.get("profileKey", "")))
    return ("namespace game {\n\n"
            "// By map number from 1: number, slug, theme, picture, how it opens and by what (the map to win,\n"
            "// the duration or the price), whether its name hides until bought, its profile key.\n"
            "inline constexpr MapRow kMapTable[] = {\n" + "\n".join(lines) + "\n};\n\n"
            "inline constexpr int kTutorialMap = %d;\n\n}  // namespace game\n" % tutorial_map())


def profile_flags_cpp(rows):
    """The profile manager's map flags, one a profile key, and the list of them by key
    (src/rules/profile/map_flag_fields.inc, inside PlayerPrefsManagerScript)."""
    keyed = [m for m in rows if "profileKey" in m]
    fields = ["int %s = 0;  // %s" % (m["profileKey"], _opens_words(m)) for m in keyed]
    flags = ['{"%s", &PlayerPrefsManagerScript::%s},' % (m["profileKey"], m["profileKey"]) for m in keyed]
    return ("\n".join(fields) + "\n"
            "// The flags above beside their stored keys, in map order.\n"
            "struct MapFlag {\n  std::string_view key;\n  int PlayerPrefsManagerScript::*flag;\n};\n"
            "static std::span<const MapFlag> MapFlags() {\n  static constexpr MapFlag kFlags[] = {\n" +
            "".join("      %s\n" % f for f in flags) + "  };\n  return kFlags;\n}\n")


def menu_flags_cpp(rows):
    """The menu's copies of the flags of the maps that can be closed, named after the map they
    open (src/rules/menu/map_flag_fields.inc, inside MainMenuManagerScript)."""
    closed = [m for m in rows if m.get("opens")]
    fields = ["int _map%d = 0;  // the profile's %s" % (m["number"], m["profileKey"]) for m in closed]
    flags = ["{%d, &MainMenuManagerScript::_map%d}," % (m["number"], m["number"]) for m in closed]
    return ("\n".join(fields) + "\n"
            "// The flags above by the map they open, in map order.\n"
            "struct MapFlag {\n  int map;\n  int MainMenuManagerScript::*flag;\n};\n"
            "static std::span<const MapFlag> MapFlags() {\n  static constexpr MapFlag kFlags[] = {\n" +
            "".join("      %s\n" % f for f in flags) + "  };\n  return kFlags;\n}\n")


def _opens_words(m):
    opens = m.get("opens")
    if not opens:
        return "map %d is open whatever it holds" % m["number"]
    if "win" in opens:
        return "opens map %d, set by a win on map %d" % (m["number"], opens["win"])
    if "duration" in opens:
        return "opens map %d, set by a win of duration %d" % (m["number"], opens["duration"])
    return "opens map %d, set by its purchase" % m["number"]


def characters_cpp():
    """The character table as C++ rows (src/rules/profile/character_table.inc)."""
    price, owned, rows = characters()
    lines = []
    for n, c in enumerate(rows):
        levels = ", ".join(str(c["innate"].get(word, 0)) for word, _ in INNATE_FIELDS)
        lines.append('    {{%s}, "%s"},  // %d' % (levels, innate_words(c), n))
    return ("namespace game {\n\n"
            "// By character number: the innate levels (%s) and the\n"
            "// menu's words for them.\n"
            "inline constexpr CharacterRow kCharacterTable[] = {\n" % ", ".join(f for _, f in INNATE_FIELDS) +
            "\n".join(lines) + "\n};\n\n"
            "inline constexpr int kCharacterPrice = %d;  // the menu's money for a random purchase\n"
            "inline constexpr int kOwnedCharacters = %d;  // characters 0 to this one less are every profile's\n\n"
            "}  // namespace game\n" % (price, owned))
