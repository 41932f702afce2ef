"""The horde maps' set pieces, added to each horde scene by tools/make_horde_scenes.py: exploding
barrels on the grid's `b` cells (every map), and where a map's theme fits, a loot spot, rocket
strikes, vomit pools and slowly turning decorations (each map's "setPieces" in assets/config/maps.json). Also the templates they share
(assets/templates/set_pieces.json).

Places are picked from the grid alone, in a fixed order, so the scenes come out the same on every
run: loot spots and pools on open floor, rocket targets and decorations on props, all away from
the player's start, the shop's zone and the spawn points."""
import math

from scene_kit import cell_world, find_cells

# The player's layer: the only one a vomit pool splashes (zombies walk through them unharmed).
PLAYER_LAYER = 8

BARREL_RADIUS = 0.45      # metres
BARREL_HEALTH = 30        # two or three handgun shots
BARREL_BLAST = 3.5        # metres
BARREL_DAMAGE = 80        # kills walkers and runners, leaves a brute standing, hurts the player badly
ROCKET_BLAST = 3.5        # metres
ROCKET_DAMAGE = 80
ROCKET_SPEED = 16         # metres a second
ROCKET_FLIGHT = 30        # metres from the launch to the target, over the map's edge
ROCKET_HEIGHT = 6         # metres above the ground at the launch
ROCKET_WARNING = 2.5      # seconds the landing place is marked before the launch
ROCKET_TIMES = [75, 165, 255]  # seconds of game time from the map's start to each warning
LOOT = [("Ammo", "ammo", 2, "loot_ammo"), ("Medkit", "health", 40, "loot_health"), ("Cash", "cash", 150, "loot_cash")]
POOL_RADIUS = 1.1         # metres of the splash zone

WALK = set(".,SPH")


def templates():
    feedback = {"sets": [{"name": "explosion", "sound": "explosion", "volume": 1, "effects": ["screen_shake"],
                          "intensity": 0.8}]}
    return {"templates": [
        # A barrel's death deactivates it (its health's destroy-on-death) and sets off its blast;
        # while it stands, its cell stops walkers, and shots fly on into the barrel itself.
        {"name": "Exploding_Barrel", "components": {
            "Renderer": {"shape": "barrel", "color": "#c0301e", "size": [0.9, 1.0, 0.9], "order": 2},
            "Health": {"_barrel": True, "_cash": 0, "XP_To_Give": 0, "initialHealth": BARREL_HEALTH,
                       "maximumHealth": BARREL_HEALTH, "hitFeedback": "hit", "deathFeedback": "",
                       "showHealthBar": False},
            "Explosion": {"radius": BARREL_BLAST, "damage": BARREL_DAMAGE, "knockbackForce": 9,
                          "feedback": "explosion", "explodeOnDeath": True},
            "Feedbacks": feedback,
            "SphereCollider": {"radius": BARREL_RADIUS},
            "SolidCell": {}}},
    ]}


def _clusters(cells):
    """The `b` cells in groups of touching cells, each group in reading order."""
    left, out = set(cells), []
    for start in cells:
        if start not in left:
            continue
        group, todo = [], [start]
        left.discard(start)
        while todo:
            c, r = todo.pop()
            group.append((c, r))
            for n in ((c + 1, r), (c - 1, r), (c, r + 1), (c, r - 1)):
                if n in left:
                    left.discard(n)
                    todo.append(n)
        out.append(sorted(group, key=lambda p: (p[1], p[0])))
    return out


class _Picker:
    """Picks cells spread over the map, away from the start, the shop and the spawns, and from
    each other."""

    def __init__(self, rows):
        self.rows = rows
        self.start = find_cells(rows, "P")[0]
        self.shop = find_cells(rows, "H")[0]
        self.spawns = find_cells(rows, "S")
        self.taken = []

    def walk(self, c, r):
        return 0 <= r < len(self.rows) and 0 <= c < len(self.rows[r]) and self.rows[r][c] in WALK

    def clear(self, p, near, far):
        d = math.dist(p, self.start)
        return (near <= d <= far and math.dist(p, self.shop) >= 7 and
                all(math.dist(p, s) >= 5 for s in self.spawns) and all(math.dist(p, q) >= 10 for q in self.taken))

    def pick(self, ok, near=9, far=32):
        h, w = len(self.rows), len(self.rows[0])
        cells = [(c, r) for r in range(2, h - 2) for c in range(2, w - 2) if ok(c, r) and self.clear((c, r), near, far)]
        if not cells:
            return None
        # The farthest from everything picked so far, nearest the start on a tie: spread out.
        best = max(cells, key=lambda p: (min([math.dist(p, q) for q in self.taken] or [99]), -math.dist(p, self.start), p))
        self.taken.append(best)
        return best

    def open_floor(self, c, r):
        return all(self.walk(c + dc, r + dr) for dr in (-1, 0, 1) for dc in (-1, 0, 1))

    def prop_by_floor(self, c, r):
        """A prop cell inside the map with floor on at least one side."""
        return self.rows[r][c] == "o" and any(self.walk(c + dc, r + dr) for dc, dr in ((1, 0), (-1, 0), (0, 1), (0, -1)))

    def prop_block(self, c, r):
        """The top left of a 2 x 2 block of props."""
        return all(self.rows[r + dr][c + dc] == "o" for dr in (0, 1) for dc in (0, 1))


def _barrels(rows):
    out = []
    for k, group in enumerate(_clusters(find_cells(rows, "b"))):
        name = "Barrels_%d" % (k + 1)
        children = [{"name": "Barrel_%d" % (i + 1), "template": "Exploding_Barrel", "position": cell_world(rows, c, r)}
                    for i, (c, r) in enumerate(group)]
        # Only the first two of a group come back after they blew up.
        out.append({"name": name, "components": {"ExplodeBarrelsRespawnScript": {
            "Barrels": ["%s/%s" % (name, b["name"]) for b in children]}}, "children": children})
    return out


def _loot(picker, rows):
    p = picker.pick(picker.open_floor, 10, 26)
    if not p:
        return []
    offsets = [[-0.6, 0, 0.3], [0.6, 0, 0.3], [0, 0, -0.5]]
    children = [{"name": name, "active": False, "position": offsets[i],
                 "components": {"Renderer": {"shape": shape, "size": [0.7, 0.4, 0.7], "order": 3},
                                "SphereCollider": {"isTrigger": True, "radius": 0.6},
                                "LootPickup": {"kind": kind, "amount": amount}}}
                for i, (name, kind, amount, shape) in enumerate(LOOT)]
    return [{"name": "LootSpot", "position": cell_world(rows, *p),
             "components": {"Renderer": {"shape": "loot_spot", "size": [1.6, 0.05, 1.6], "order": 1},
                            "RandomLootScript": {"Loot": ["LootSpot/" + name for name, _, _, _ in LOOT]}},
             "children": children}]


def _rockets(picker, rows, count, n):
    out = []
    for k in range(count):
        p = picker.pick(picker.prop_by_floor, 8, 34)
        if not p:
            break
        target = cell_world(rows, *p)
        # Each comes in from its own side, over the map's edge.
        angle = math.radians(37 + 131 * k + 17 * n)
        launch = [round(target[0] + ROCKET_FLIGHT * math.sin(angle), 2), ROCKET_HEIGHT,
                  round(target[2] + ROCKET_FLIGHT * math.cos(angle), 2)]
        name = "RocketTarget_%d" % (k + 1)
        out.append({"name": name, "position": target, "components": {
            "SphereCollider": {"isTrigger": True, "radius": 0.3},
            "RocketMissileExplosionScript": {"Explode": name + "/Blast"}}, "children": [
            {"name": "Mark", "active": False,
             "components": {"Renderer": {"shape": "rocket_mark", "color": "#e53e3e",
                                         "size": [2 * ROCKET_BLAST, 0.05, 2 * ROCKET_BLAST], "order": 1}}},
            {"name": "Blast", "active": False, "components": {
                "Explosion": {"radius": ROCKET_BLAST, "damage": ROCKET_DAMAGE, "knockbackForce": 10,
                              "feedback": "explosion", "explodeOnStart": True},
                "Feedbacks": {"sets": [{"name": "explosion", "sound": "explosion", "volume": 1,
                                        "effects": ["screen_shake"], "intensity": 1}]}}}]})
        out.append({"name": "Rocket_%d" % (k + 1), "position": launch, "components": {
            "Renderer": {"shape": "rocket", "color": "#cbd5e0", "size": [0.5, 0.5, 1.6], "order": 8},
            "SphereCollider": {"isTrigger": True, "radius": 0.3},
            "RocketFlight": {"target": name, "mark": name + "/Mark", "delay": ROCKET_TIMES[k % len(ROCKET_TIMES)],
                             "warning": ROCKET_WARNING, "speed": ROCKET_SPEED, "blastRadius": ROCKET_BLAST}}})
    return out


def _pools(picker, rows, count):
    out = []
    for k in range(count):
        p = picker.pick(picker.open_floor, 8, 34)
        if not p:
            break
        out.append({"name": "VomitPool_%d" % (k + 1), "position": cell_world(rows, *p), "components": {
            "Renderer": {"shape": "puddle", "color": "#7fae2a", "size": [2 * POOL_RADIUS + 0.2, 0.05, 2 * POOL_RADIUS + 0.2],
                         "order": 1},
            "SphereCollider": {"isTrigger": True, "radius": POOL_RADIUS},
            "PukeVisionEffectScript": {"layer": 1 << PLAYER_LAYER}}})
    return out


def _turning(picker, rows, shape, count):
    out = []
    for k in range(count):
        p = picker.pick(picker.prop_block, 6, 40)
        if not p:
            break
        x, _, z = cell_world(rows, *p)
        out.append({"name": "%s_%d" % (shape.capitalize(), k + 1), "position": [x + 0.5, 0, z - 0.5],
                    "rotation": [0, 40 * k + 15, 0],
                    "components": {"Renderer": {"shape": shape, "color": "#a0aec0", "size": [2.2, 2, 2.2], "order": 6},
                                   "RotateY": {}}})
    return out


def pieces(m, rows):
    """The set-piece objects of horde map `m` (a row of the map table), whose grid is `rows`: its
    barrels, and what its "setPieces" asks for where its theme fits."""
    n = m["number"]
    out = _barrels(rows)
    want = m.get("setPieces", {})
    picker = _Picker(rows)
    picker.taken += [p for group in _clusters(find_cells(rows, "b")) for p in group[:1]]
    if want.get("loot"):
        out += _loot(picker, rows)
    if want.get("rockets"):
        out += _rockets(picker, rows, want["rockets"], n)
    if want.get("pools"):
        out += _pools(picker, rows, want["pools"])
    if want.get("turning"):
        out += _turning(picker, rows, *want["turning"])
    return out
