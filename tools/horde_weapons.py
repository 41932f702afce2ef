"""The shop's weapons: the one table of them. Each row gives a weapon's names in both languages,
its kind (and so its shop group, sound and projectile), its stats, its look and its shop entry
(price, ammunition and the two rating bars). tools/make_horde_scenes.py writes from it the kit
weapon templates with their inventory and ammunition items (assets/templates/weapons.json), the
weapons' names (assets/texts/tables.json), the shop panel's groups and the shop catalogue the
rules and the window read (src/rules/shop/weapon_table.inc).

The stats live up to the shop entry, and tests/rules/weapon_stats_test.cpp holds them to it
through the written templates:

- within a kind, a longer power bar means more damage a shot (damage x pellets) and a longer rate
  bar a higher fire rate;
- within a kind, a dearer weapon has a higher rating, where

      rating  = sustained damage a second x range factor x accuracy factor
      sustained = D x magazine / ((magazine - 1) / rate + max(reload, 1 / rate))
                  (one magazine's shots and the reload that follows it; a blade: D x rate)
      D       = damage x pellets, plus the blast of a rocket's impact
      range factor    = range / (range + 10 m)          (a blade's range is its reach)
      accuracy factor = 1 / (1 + spread / 30 degrees)

  so a weapon that the bars make weaker than a cheaper one earns its price with a bigger
  magazine, a quicker reload, a tighter spread or a longer reach.

Adding a weapon of an existing kind is one row here (at the next item number), then a run of
tools/make_horde_scenes.py.
"""
import re
from collections import namedtuple

# By ammunition number; different numbers are different stacks even where the shop shows the
# same words. The picture is the shop's ammunition picture.
AMMO = [
    # (item name, the shop's words for it, picture, units a walk-over pickup gives)
    ("9 mm", "9 mm", 0, 24),
    (".357 Magnum", ".357 Magnum", 4, 12),
    ("9 mm SMG", "9 mm", 1, 40),
    ("Shotgun Slug", "Shotgun Slug", 2, 12),
    ("7.62 mm", "7.62 mm", 3, 30),
    ("0.5 BMG Sniper", "0.5 BMG Sniper", 6, 10),
    ("9 mm Twin", "9 mm", 5, 40),
    ("Shotgun Slug Auto", "Shotgun Slug", 6, 15),
    ("0.5 BMG Heavy", "0.5 BMG Sniper", 7, 8),
    ("Rockets", "Rockets", 8, 2),
    ("9 mm Belt", "9 mm", 9, 150),
    ("Arrows", "Arrows", 10, 10),
    ("Fuel", "---", 10, 1),
]
# The ammunition number of the weapons that take none (the blades), and the picture the shop
# shows for them.
NO_AMMO, NO_AMMO_PICTURE = 12, 11

# The shop's category groups in the panel's order: the text key of each group's button. A kind's
# weapons are sold in its group, in order of price (and of item number at one price).
CATEGORIES = ["shop.cat_pistols", "shop.cat_smgs", "shop.cat_shotguns", "shop.cat_rifles", "shop.cat_snipers",
              "shop.cat_heavy", "shop.cat_melee"]

# What a kind's weapons share: how they sound, what flashes at the muzzle, the projectile they
# fire, how much they slow their holder, and the shop's group they are sold in.
Kind = namedtuple("Kind", "sound feedback projectile speed_factor category")
KINDS = {
    "handgun": Kind("shot_handgun", "muzzle_flash", "Shot_Bullet", 1.0, "shop.cat_pistols"),
    "smg": Kind("shot_smg", "muzzle_flash_small", "Shot_Bullet", 0.96, "shop.cat_smgs"),
    "shotgun": Kind("shot_shotgun", "muzzle_flash_wide", "Shot_Pellet", 0.92, "shop.cat_shotguns"),
    "rifle": Kind("shot_rifle", "muzzle_flash", "Shot_Tracer", 0.9, "shop.cat_rifles"),
    "sniper": Kind("shot_sniper", "muzzle_flash_big", "Shot_Tracer", 0.85, "shop.cat_snipers"),
    "rocket": Kind("shot_rocket", "backblast", "Shot_Rocket", 0.72, "shop.cat_heavy"),
    "minigun": Kind("shot_minigun", "muzzle_flash_small", "Shot_Tracer", 0.7, "shop.cat_heavy"),
    "bow": Kind("bow_release", "", "Shot_Arrow", 0.97, "shop.cat_heavy"),
    "special": Kind("shot_flamethrower", "flame_burst", "Shot_Flame", 0.85, "shop.cat_heavy"),
    "melee": Kind("melee_swing", "melee_swing", None, 1.0, "shop.cat_melee"),
}
LOOKS = {"handgun": "handgun", "smg": "smg", "shotgun": "shotgun", "rifle": "rifle", "sniper": "sniper",
         "rocket": "rocket_launcher", "minigun": "minigun", "bow": "bow", "special": "flamethrower"}
PROJECTILE_LOOKS = {"Shot_Bullet": "bullet", "Shot_Pellet": "pellet", "Shot_Tracer": "tracer", "Shot_Rocket": "rocket",
                    "Shot_HeavyRocket": "rocket", "Shot_Arrow": "arrow", "Shot_Flame": "flame"}

SEMI, AUTO = "SemiAuto", "Auto"

# One row a weapon, by the shop's item number: its name in English and Portuguese, then
# Guns: kind, damage a pellet, shots a second, magazine, reload seconds, spread (degrees, whole
# cone), range (m), projectile speed (m/s), trigger; pellets, knockback (m/s) and the rest by name.
# Blades: look, damage, swings a second, reach ahead of the holder and blade radius (m), knockback.
# shop: (base price in $, ammunition number in AMMO, price of one ammunition purchase in $, units
# it gives, power bar, rate-of-fire bar), the bars as the panel's horizontal scales (1 a full bar).
Shop = namedtuple("Shop", "price ammo ammo_price quantity power rate")
Gun = namedtuple("Gun", "item english portuguese kind damage pellets rate magazine reload spread range speed "
                        "knockback trigger shop extra")
Blade = namedtuple("Blade", "item english portuguese look damage rate offset radius knockback heavy shop extra")


def gun(item, english, portuguese, kind, damage, rate, magazine, reload, spread, range_, speed, trigger, shop,
        pellets=1, knockback=0, **extra):
    return Gun(item, english, portuguese, kind, damage, pellets, rate, magazine, reload, spread, range_, speed,
               knockback, trigger, Shop(*shop), extra)


def blade(item, english, portuguese, look, damage, rate, offset, radius, shop, knockback=2, heavy=False, **extra):
    """A blade's shop entry is its price and its two bars: it takes no ammunition."""
    price, power, rate_bar = shop
    return Blade(item, english, portuguese, look, damage, rate, offset, radius, knockback, heavy,
                 Shop(price, NO_AMMO, 0, 0, power, rate_bar), extra)


WEAPONS = [
    gun(0, "Service Pistol", "Pistola de Serviço", "handgun", 20, 4, 12, 1.2, 2, 25, 50, SEMI, shop=(100, 0, 10, 12, 0.12, 0.4)),
    gun(1, "Compact Pistol", "Pistola Compacta", "handgun", 24, 3.5, 10, 1.0, 2, 24, 50, SEMI, shop=(200, 0, 10, 12, 0.15, 0.35)),
    gun(2, "Tactical Pistol", "Pistola Tática", "handgun", 24, 4, 13, 1.1, 1.5, 26, 52, SEMI, shop=(200, 0, 10, 12, 0.15, 0.4)),
    gun(3, "Burst Pistol", "Pistola de Rajada", "handgun", 28, 6, 20, 1.4, 3, 25, 52, SEMI, shop=(850, 0, 15, 20, 0.2, 0.55)),
    gun(4, "Revolver", "Revólver", "handgun", 45, 3.6, 6, 2.0, 1.5, 28, 55, SEMI, knockback=1.5, look="revolver", shop=(750, 1, 15, 8, 0.35, 0.4)),
    gun(5, "Long Revolver", "Revólver Longo", "handgun", 45, 3.6, 6, 2.0, 1, 32, 60, SEMI, knockback=1.5,
        look="revolver", shop=(750, 1, 15, 8, 0.35, 0.4)),
    gun(6, "Machine Pistol", "Pistola-Metralhadora", "smg", 11, 13, 20, 1.6, 9, 18, 50, AUTO, shop=(450, 2, 12, 20, 0.1, 0.95)),
    gun(7, "Compact SMG", "Submetralhadora Compacta", "smg", 13, 10, 30, 1.7, 6, 20, 55, AUTO, shop=(850, 2, 20, 30, 0.15, 0.85)),
    gun(8, "Suppressed SMG", "Submetralhadora Silenciada", "smg", 11, 11, 30, 1.5, 3, 24, 55, AUTO, shop=(1100, 2, 12, 20, 0.1, 0.9)),
    gun(9, "Heavy SMG", "Submetralhadora Pesada", "smg", 15, 11, 30, 2.0, 7, 20, 55, AUTO, shop=(1100, 2, 20, 30, 0.2, 0.9)),
    gun(10, "Tactical SMG", "Submetralhadora Tática", "smg", 13, 10, 35, 1.5, 3, 26, 58, AUTO, shop=(1400, 2, 12, 20, 0.15, 0.85)),
    gun(11, "Sawed-off Shotgun", "Caçadeira de Canos Serrados", "shotgun", 11, 1.0, 2, 2.4, 34, 8, 40, SEMI,
        pellets=8, knockback=4, shop=(900, 3, 20, 12, 0.45, 0.2)),
    gun(12, "Pump Shotgun", "Caçadeira de Bomba", "shotgun", 9, 1.0, 6, 2.6, 22, 12, 45, SEMI, pellets=8,
        knockback=3, shop=(2000, 3, 20, 12, 0.31, 0.2)),
    gun(13, "Combat Shotgun", "Caçadeira de Combate", "shotgun", 11, 2.4, 8, 2.2, 18, 14, 45, SEMI, pellets=8,
        knockback=3, shop=(3500, 3, 20, 12, 0.45, 0.45)),
    gun(14, "Tactical Shotgun", "Caçadeira Tática", "shotgun", 11, 1.5, 8, 2.4, 18, 14, 45, SEMI, pellets=8,
        knockback=3, shop=(3100, 3, 20, 12, 0.45, 0.35)),
    gun(15, "Carbine", "Carabina", "rifle", 24, 8.5, 20, 2.4, 6, 22, 65, AUTO, shop=(2100, 4, 20, 30, 0.3, 0.75)),
    gun(16, "Assault Rifle", "Espingarda de Assalto", "rifle", 24, 8, 25, 2.4, 5, 26, 70, AUTO, shop=(2400, 4, 20, 30, 0.3, 0.7)),
    gun(17, "Battle Rifle", "Espingarda de Batalha", "rifle", 32, 7.5, 22, 2.4, 3.5, 32, 75, AUTO, knockback=1, shop=(3300, 4, 20, 30, 0.4, 0.65)),
    gun(18, "Bullpup Rifle", "Espingarda Bullpup", "rifle", 24, 7.5, 36, 2.0, 3, 32, 70, AUTO, shop=(3150, 4, 20, 30, 0.3, 0.65)),
    gun(19, "Scout Rifle", "Espingarda de Batedor", "rifle", 28, 8, 20, 2.2, 3, 30, 75, SEMI, shop=(2900, 4, 20, 30, 0.35, 0.7)),
    gun(20, "Marksman Carbine", "Carabina de Atirador", "rifle", 32, 7, 24, 2.4, 3, 32, 80, SEMI, knockback=1, shop=(3500, 4, 20, 30, 0.4, 0.6)),
    gun(21, "Heavy Assault Rifle", "Espingarda de Assalto Pesada", "rifle", 28, 6.5, 45, 1.8, 1.5, 42, 75, AUTO,
        knockback=1, shop=(4000, 4, 20, 30, 0.35, 0.55)),
    gun(22, "Twin Machine Pistols", "Pistolas-Metralhadoras Gémeas", "smg", 11, 7, 50, 1.8, 8, 22, 50, AUTO,
        pellets=2, shop=(2200, 6, 40, 30, 0.25, 0.55)),
    gun(23, "Auto Shotgun", "Caçadeira Automática", "shotgun", 14, 2.0, 12, 2.4, 20, 14, 45, AUTO, pellets=8,
        knockback=3, shop=(4500, 7, 30, 15, 0.6, 0.4)),
    gun(24, "Anti-Materiel Rifle", "Espingarda Antimaterial", "sniper", 95, 1.2, 15, 1.5, 0, 70, 130, SEMI,
        knockback=6, shop=(5500, 8, 40, 24, 0.5, 0.5)),
    gun(25, "Rocket Launcher", "Lança-Foguetes", "rocket", 60, 1.0, 4, 3.0, 1, 40, 25, SEMI, shop=(7500, 9, 90, 2, 0.9, 0.3)),
    gun(26, "Minigun", "Metralhadora Rotativa", "minigun", 14, 18, 150, 5.0, 12, 24, 70, AUTO, spin_up=0.8, shop=(6000, 10, 80, 200, 0.15, 1.0)),
    gun(27, "Micro SMG", "Micro Submetralhadora", "smg", 11, 11, 25, 1.6, 8, 18, 50, AUTO, shop=(450, 2, 20, 30, 0.1, 0.9)),
    gun(28, "Classic SMG", "Submetralhadora Clássica", "smg", 11, 11, 30, 2.0, 6, 20, 55, AUTO, shop=(450, 2, 20, 30, 0.1, 0.9)),
    gun(29, "Double-barrel Shotgun", "Caçadeira de Dois Canos", "shotgun", 9, 1.5, 2, 1.2, 20, 14, 45, SEMI,
        pellets=8, knockback=4, shop=(2400, 3, 20, 12, 0.31, 0.35)),
    gun(30, "Heavy Battle Rifle", "Espingarda de Batalha Pesada", "rifle", 32, 6, 45, 1.8, 1, 45, 80, AUTO,
        knockback=1.5, shop=(4200, 4, 20, 30, 0.4, 0.5)),
    gun(31, "Assault Carbine", "Carabina de Assalto", "rifle", 24, 6, 50, 1.4, 1, 45, 75, AUTO, shop=(3700, 4, 20, 30, 0.3, 0.5)),
    gun(32, "Classic Rifle", "Espingarda Clássica", "rifle", 24, 7.5, 30, 2.4, 4, 28, 70, SEMI, shop=(2700, 4, 20, 30, 0.3, 0.65)),
    gun(33, "Precision Rifle", "Espingarda de Precisão", "rifle", 20, 7, 50, 1.6, 0.5, 50, 85, SEMI, shop=(3500, 4, 20, 30, 0.2, 0.6)),
    gun(34, "Hunting Rifle", "Espingarda de Caça", "sniper", 100, 1.6, 5, 2.8, 1, 45, 110, SEMI, knockback=3, shop=(2000, 5, 40, 30, 0.58, 0.65)),
    gun(35, "Bolt Sniper", "Sniper de Ferrolho", "sniper", 130, 0.9, 6, 2.6, 0.5, 55, 120, SEMI, knockback=4, shop=(2800, 5, 40, 30, 0.7, 0.4)),
    gun(36, "Semi-auto Sniper", "Sniper Semiautomática", "sniper", 100, 1.2, 10, 2.6, 1, 50, 120, SEMI,
        knockback=3, shop=(3400, 5, 40, 30, 0.58, 0.5)),
    gun(37, "Heavy Sniper", "Sniper Pesada", "sniper", 240, 0.5, 5, 3.0, 0, 60, 130, SEMI, knockback=6, shop=(4000, 5, 40, 30, 0.94, 0.15)),
    gun(38, "Heavy Rocket Launcher", "Lança-Foguetes Pesado", "rocket", 80, 0.5, 1, 2.5, 1, 40, 22, SEMI,
        projectile="Shot_HeavyRocket", shop=(6500, 9, 90, 2, 1.0, 0.1)),
    gun(39, "Heavy Minigun", "Metralhadora Rotativa Pesada", "minigun", 13, 16, 300, 4.0, 6, 30, 75, AUTO,
        spin_up=0.6, shop=(7500, 10, 80, 200, 0.13, 0.93)),
    gun(40, "Hunting Bow", "Arco de Caça", "bow", 45, 1.4, 1, 0.4, 1, 30, 30, SEMI, knockback=1, shop=(650, 11, 15, 10, 0.3, 0.4)),
    gun(41, "Crossbow", "Besta", "bow", 70, 1.2, 1, 0.8, 0.5, 40, 40, SEMI, knockback=2, look="crossbow", shop=(2000, 11, 15, 10, 0.4, 0.35)),
    # A tank of 100 bursts; one canister of fuel fills it.
    gun(42, "Flamethrower", "Lança-Chamas", "special", 4, 12, 100, 2.5, 14, 6, 14, AUTO, rounds_per_unit=100, shop=(8000, 12, 99, 2, 0.01, 0.2)),
    blade(43, "Machete", "Catana", "machete", 33, 2.3, 0.8, 0.6, shop=(600, 0.35, 0.7)),
    blade(44, "Baseball Bat", "Taco de Basebol", "bat", 55, 1.5, 1.0, 0.9, knockback=5, heavy=True, shop=(1000, 0.45, 0.45)),
    blade(45, "Fire Axe", "Machado de Bombeiro", "axe", 90, 1.0, 1.1, 0.9, knockback=4, heavy=True, shop=(2300, 0.7, 0.2)),
    blade(46, "Combat Knife", "Faca de Combate", "knife", 20, 2.2, 0.6, 0.6, knockback=1, shop=(100, 0.15, 0.68)),
    blade(47, "Katana", "Katana", "katana", 45, 1.9, 1.1, 0.9, shop=(2300, 0.45, 0.6)),
    blade(48, "Crowbar", "Pé de Cabra", "crowbar", 30, 2.0, 1.1, 0.9, knockback=3, heavy=True, shop=(1000, 0.3, 0.65)),
    blade(49, "Cleaver", "Cutelo", "cleaver", 25, 2.2, 0.7, 0.6, shop=(600, 0.2, 0.68)),
    # Its teeth stay in for most of a second: it chews through a crowd pressed against it.
    blade(50, "Chainsaw", "Motosserra", "chainsaw", 160, 0.8, 1.0, 0.8, knockback=1, heavy=True, active=0.6,
          speed_factor=0.9, shop=(6000, 0.92, 0.1)),
]



def template_name(w):
    words = re.split(r"[^A-Za-z0-9]+", w.english)
    return "W%02d_%s" % (w.item, "".join(word[:1].upper() + word[1:] for word in words))


def look_of(w):
    """The look the window draws the weapon by (the kit weapon's `look`)."""
    return w.look if isinstance(w, Blade) else w.extra.get("look", LOOKS[w.kind])


def category_of(w):
    return KINDS["melee" if isinstance(w, Blade) else w.kind].category


def categories():
    """The shop's groups in the panel's order: (text key, item numbers by price, then number)."""
    return [(key, [w.item for w in sorted(WEAPONS, key=lambda w: (w.shop.price, w.item)) if category_of(w) == key])
            for key in CATEGORIES]


def texts():
    """Each weapon's name in both languages, under its shop text key."""
    return {"weapon.%d" % w.item: {"english": w.english, "portuguese": w.portuguese} for w in WEAPONS}


def _float(x):
    # The C++ literal of the very number written here, so the single-precision value is the same.
    return repr(float(x)) + "f"


def _string(s):
    return '"' + s.replace("\\", "\\\\").replace('"', '\\"') + '"'


def catalogue_cpp():
    """The shop's catalogue and ammunition table as C++ rows (src/rules/shop/weapon_table.inc)."""
    rows = []
    for w in WEAPONS:
        s = w.shop
        picture = NO_AMMO_PICTURE if isinstance(w, Blade) else AMMO[s.ammo][2]
        automatic = not isinstance(w, Blade) and w.trigger == AUTO
        rows.append("    {%d, %s, %d, %d, %d, %d, %s, %s, %s, %s},  // %d %s" % (
            s.price, _string(AMMO[s.ammo][1]), s.ammo, s.ammo_price, s.quantity, picture, _float(s.power),
            _float(s.rate), _string(look_of(w)), "true" if automatic else "false", w.item, w.english))
    kinds = ["    {%s, %d},  // %d %s" % (_string(shop_name), picture, k, name)
             for k, (name, shop_name, picture, _) in enumerate(AMMO)]
    first_blade = next(w.item for w in WEAPONS if isinstance(w, Blade))
    return ("namespace game {\n\n"
            "// By item number: base price, ammunition (the shop's words, number, price, units), its picture,\n"
            "// the power and rate bars, the look, whether the trigger is automatic.\n"
            "inline constexpr CatalogueRow kCatalogueRows[] = {\n" + "\n".join(rows) + "\n};\n\n"
            "// By ammunition number: the shop's words and the picture of its first item.\n"
            "inline constexpr AmmunitionKind kAmmunitionTable[] = {\n" + "\n".join(kinds) + "\n};\n\n"
            "// The first blade: the blades were numbered last.\n"
            "inline constexpr int kFirstMeleeItem = %d;\n\n}  // namespace game\n" % first_blade)


def ammo_items():
    return [{"name": name, "kind": "Ammunition", "maxStack": 9999, "icon": "ammo_%d" % picture,
             "targetInventory": "MainInventory"} for name, _, picture, _ in AMMO]


def weapon_items():
    return [{"name": w.english, "kind": "Weapon", "weapon": "template:" + template_name(w), "icon": "weapon_%d" % w.item,
             "targetInventory": "WeaponInventory", "maxStack": 1, "equipOnPick": True} for w in WEAPONS]


def projectile_templates():
    def shot(name, radius, **fields):
        projectile = {"look": PROJECTILE_LOOKS[name], "radius": radius, "impactFeedback": "impact"}
        projectile.update(fields)
        # The player's shots grow with the military ancestry skill and may be marksman hits.
        return {"name": name, "components": {"Projectile": projectile, "TouchDamage": {
            "damage": 10, "MilitarySkill": True, "MarksmanSkill": True, "MarksManFeedback": "marksman_hit"}}}

    def blast(name, radius, damage, knockback):
        # The shooter's own side is spared: a rocket fired into a zombie at arm's length would
        # otherwise blow its shooter up too.
        return {"name": name, "components": {"Explosion": {
            "radius": radius, "damage": damage, "knockbackForce": knockback, "feedback": "explosion",
            "damageOwnKind": False, "explodeOnStart": True}}}

    return [
        shot("Shot_Bullet", 0.05),
        shot("Shot_Pellet", 0.05),
        shot("Shot_Tracer", 0.05),
        shot("Shot_Arrow", 0.08),
        shot("Shot_Flame", 0.3, impactFeedback=""),
        blast("Blast_Rocket", 3.5, 90, 10),
        shot("Shot_Rocket", 0.15, impact="template:Blast_Rocket", impactFeedback=""),
        blast("Blast_HeavyRocket", 4.5, 120, 12),
        shot("Shot_HeavyRocket", 0.18, impact="template:Blast_HeavyRocket", impactFeedback=""),
    ]


def gun_template(w):
    kind = KINDS[w.kind]
    projectile = w.extra.get("projectile", kind.projectile)
    fields = {
        "weaponID": w.english, "look": look_of(w), "triggerMode": w.trigger,
        "fireRate": w.rate, "magazineSize": w.magazine, "reloadTime": w.reload,
        "ammoName": AMMO[w.shop.ammo][0], "movementSpeedFactor": kind.speed_factor,
        "useSound": "shot_magnum" if w.extra.get("look") == "revolver" else kind.sound, "useFeedback": kind.feedback,
        "projectile": "template:" + projectile, "projectileLook": PROJECTILE_LOOKS[projectile],
        "damage": w.damage, "pellets": w.pellets, "spread": w.spread, "range": w.range, "projectileSpeed": w.speed,
        "knockback": w.knockback,
    }
    if "spin_up" in w.extra:
        fields.update(spinUpTime=w.extra["spin_up"], spinUpSound="minigun_spin")
    if "rounds_per_unit" in w.extra:
        fields["roundsPerAmmoUnit"] = w.extra["rounds_per_unit"]
    return {"name": template_name(w), "components": {"ProjectileWeapon": fields, "WeaponAim": {}}}


def blade_template(w):
    sound, feedback = ("melee_heavy", "melee_swing_heavy") if w.heavy else ("melee_swing", "melee_swing")
    fields = {
        "weaponID": w.english, "look": w.look, "triggerMode": AUTO, "fireRate": w.rate, "damage": w.damage,
        "damageArea": "DamageArea", "areaOffset": w.offset, "areaRadius": w.radius, "initialDelay": 0.08,
        "activeDuration": w.extra.get("active", 0.15), "knockback": w.knockback,
        "movementSpeedFactor": w.extra.get("speed_factor", KINDS["melee"].speed_factor),
        "useSound": sound, "useFeedback": feedback, "NinjaSkill": True, "MeleeExpertSkill": True,
    }
    area = {"name": "DamageArea", "active": False, "components": {
        "SphereCollider": {"isTrigger": True, "radius": w.radius},
        "TouchDamage": {"damage": w.damage, "knockbackForce": w.knockback, "damageCausedFeedback": "blood"}}}
    return {"name": template_name(w), "components": {"MeleeWeapon": fields}, "children": [area]}


def weapon_templates():
    out = projectile_templates()
    out += [blade_template(w) if isinstance(w, Blade) else gun_template(w) for w in WEAPONS]
    for w, item in zip(WEAPONS, weapon_items()):
        out.append({"name": "Pickup_W%d" % w.item, "components": {
            "SphereCollider": {"isTrigger": True, "radius": 0.6},
            "ItemPicker": {"deactivateWhenUsedUp": True, "item": item}}})
    for k, ((_, _, _, quantity), item) in enumerate(zip(AMMO, ammo_items())):
        out.append({"name": "Pickup_Ammo%d" % k, "components": {
            "SphereCollider": {"isTrigger": True, "radius": 0.5},
            "ItemPicker": {"quantity": quantity, "pickEvenIfFull": True, "deactivateWhenUsedUp": True, "item": item}}})
    return {"templates": out}
