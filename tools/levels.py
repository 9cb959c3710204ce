"""The hand-built levels that tools/make-levels writes, with the routes its replays follow.

A route is a list of tumbix_levelbot moves (tools/levelbot/levelbot.cpp): gX run to x, sX walk,
pX,TOP jump to land at x on a surface whose top is TOP, wN wait, dN hold down. `route` delivers
every creature at once; `split` completes the level in more than one delivery.
Heights: the main ground's top is -350; a jump rises 400; a full-speed jump spans about 740.
"""

# Backdrop themes: repeated far layers, clouds and the decoration scattered on the grass.
_BUSH = {"sprite": "sprites/bush.svg", "size": [160, 96], "lift": 38}
_FLOWERS = {"sprite": "sprites/flowers.svg", "size": [90, 60], "lift": 22}


def _hills(color=None):
    layer = {"name": "Hills", "sprite": "sprites/hills.svg", "size": [1600, 600], "y": -260,
             "order": -30, "step": 1500}
    if color:
        layer["color"] = color
    return layer


def _mountains(color=None):
    layer = {"name": "Mountains", "sprite": "sprites/mountains.svg", "size": [1600, 800], "y": -120,
             "order": -33, "step": 1550}
    if color:
        layer["color"] = color
    return layer


_PINES = {"name": "Pines", "sprite": "sprites/pines.svg", "size": [1600, 600], "y": -300,
          "order": -29, "step": 1450}
_ROCK = {"sprite": "sprites/decor_rock.svg", "size": [120, 70], "lift": 30}
_MUSHROOM = {"sprite": "sprites/decor_mushroom.svg", "size": [90, 80], "lift": 36}
_CRYSTAL = {"sprite": "sprites/decor_crystal.svg", "size": [80, 90], "lift": 41}
_CRATE = {"sprite": "sprites/decor_crate.svg", "size": [100, 100], "lift": 46}
_VALVE = {"sprite": "sprites/decor_valve.svg", "size": [90, 110], "lift": 51}
_CLOUDS = [300, 360, 420]
# Each theme: its ground tiles (sprites/ground_NAME_*.svg, drawn by tools/draw-art), its music,
# the far layers, the clouds (or smoke, or none) and the decoration on its ground, the marker
# at the level's end walls, and "sun": False where the place has its own light, not a sky's.
THEMES = {
    "meadow": {"ground": "meadow", "music": "sounds/music_meadow.ogg", "layers": [_hills()],
               "cloud": "sprites/cloud.svg", "cloudHeights": _CLOUDS,
               "decor": [_BUSH, _FLOWERS], "wall": "sprites/tree.svg"},
    "mountains": {"ground": "mountains", "music": "sounds/music_mountains.ogg",
                  "layers": [_mountains(), _PINES, _hills([0.85, 0.95, 0.9, 1])],
                  "cloud": "sprites/cloud.svg", "cloudHeights": _CLOUDS,
                  "decor": [_ROCK, _FLOWERS, _ROCK], "wall": "sprites/tree.svg"},
    "cave": {"ground": "cave", "music": "sounds/music_cave.ogg",
             "layers": [{"name": "Wall", "sprite": "sprites/cave_back.svg", "size": [1600, 800],
                         "y": -100, "order": -33, "step": 1560},
                        {"name": "Crystals", "sprite": "sprites/cave_crystals.svg",
                         "size": [1600, 600], "y": -280, "order": -30, "step": 1500}],
             "cloud": "sprites/cave_glow.svg", "cloudHeights": [150, 260, 380],
             "decor": [_MUSHROOM, _CRYSTAL], "wall": "sprites/cave_column.svg", "sun": False},
    "factory": {"ground": "factory", "music": "sounds/music_factory.ogg",
                "layers": [{"name": "Works", "sprite": "sprites/factory_back.svg",
                            "size": [1600, 800], "y": -60, "order": -33, "step": 1560},
                           {"name": "Pipes", "sprite": "sprites/factory_pipes.svg",
                            "size": [1600, 600], "y": -280, "order": -30, "step": 1500}],
                "cloud": "sprites/smoke.svg", "cloudHeights": [320, 380, 440],
                "cloudColor": [1, 1, 1, 0.85], "decor": [_CRATE, _VALVE],
                "wall": "sprites/factory_tower.svg", "sun": False},
}

ORDER = ["Hop", "Chain", "Prickles", "Cellar", "Lift", "Boing", "Overpass", "Warp", "Zap", "Crush",
         "Dash", "Lurker", "Finale"]

# Split routes for the levels made by hand elsewhere (their full routes are in their replays).
EXTRA_ROUTES = {
    "Level01": "g300 p1100,-350 g1500 g700 g1500",
    "Level02": "p250,-140 g250 p650,75 g650 p1050,400 g1050 g1250 w40 p2100,-350 g2700 g1800 g2700",
    "Level03": "p-950,-110, g-960 p-700,140, g-700 p-1000,390, g-1000 p-720,640, g-720 p-470,890, "
               "g-470 s60 g150 s500 g50 g850 p500,-700, g400 p950,-350 p1700,-350 g1900 g1400 g1900",
}


def hop(L):
    """Jumps only, taught in order: a step up, a gap, platforms up to a high ledge over a
    wider gap (the camera rises with the player), a pit, and a plateau whose portal stands
    before the last creature."""
    lv = L("Hop", left=-1100, right=7000, spawn=-800, bg=[0.62, 0.86, 0.96, 1], seed=2)
    lv.ground(-1100, 1400)
    lv.ground(300, 700, top=-200)
    lv.sign(100, "jump")
    lv.wobblet(500, -200)
    lv.ground(1700, 3200)
    lv.wobblet(2000)
    lv.platform(2350, -100)
    lv.platform(2750, 150)
    # The high ledge roofs the gap below it: the low way jumps the gap, the high way climbs.
    lv.ground(3000, 3700, top=400, bottom=200)
    lv.wobblet(3400, 400)
    lv.ground(3700, 4500)
    lv.ground(4800, 7000)
    lv.ground(5600, 7000, top=-150)
    # A block to leap from, over the portal to the last creature.
    lv.ground(5700, 5850, top=50, bottom=-150)
    lv.wobblet(5100)
    lv.portal(6150, -150)
    lv.wobblet(6700, -150)
    start = ("p500,-200 g650 g1100 p1900,-350 g2000 p2350,-100 p2750,150 p3200,400 g3400 g3690 "
             "g3900 g4350 p5000,-350 g5100 p5650,-150 p5780,50 ")
    lv.route = start + "p6550,-150 g6700 g6150"
    lv.split = start + "g6150 g6700 g6150"
    return lv


def chain(L):
    lv = L("Chain", left=-1100, right=3900, spawn=-800, bg=[0.98, 0.9, 0.68, 1], theme="mountains",
           seed=3)
    lv.ground(-1100, 3900)
    lv.platform(3450, -150)
    lv.wobblet(-300)
    lv.wobblet(400)
    lv.wobblet(2300)
    lv.wobblet(2900)
    lv.wobblet(3450, -150)
    lv.portal(1400)
    lv.sign(900, "jump")
    # Over the portal in one leap to keep the first two in the chain.
    lv.route = "g700 p1800,-350 g3000 p3450,-150 g1400"
    lv.split = "g1400 g3000 p3450,-150 g1400"
    return lv


# A lift's steam stays behind the earth it rises through.
_UNDERGROUND_STEAM = {"Steam:ParticleSystem": {"sortOrder": -5}}


def inst(template, name, x, y, overrides=None, **extra):
    o = {"instance": template, "name": name, "position": [x, y]}
    if overrides:
        o["overrides"] = overrides
    o.update(extra)
    return o


def prickles(L):
    lv = L("Prickles", left=-1100, right=3700, spawn=-800, bg=[0.7, 0.9, 0.8, 1], theme="mountains",
           seed=4)
    lv.ground(-1100, 3700)
    for i, x in enumerate([300, 1150, 1350, 2300]):
        lv.thing(inst("Spikes", f"Spikes{i + 1}", x, -350))
    lv.platform(1250, -100)
    lv.wobblet(700)
    lv.wobblet(1250, -100)
    lv.wobblet(2900)
    lv.portal(3350)
    lv.route = "p600,-350 g700 p1250,-100 g1250 p1750,-350 p2650,-350 g2900 g3350"
    lv.split = "p600,-350 g700 p1250,-100 g1250 p1750,-350 p2650,-350 p3150,-350 g3350 g2900 g3350"
    return lv


def cellar(L):
    lv = L("Cellar", left=-1100, right=3800, spawn=-800,
          bg=[0.17, 0.14, 0.22, 1], theme="cave", seed=5,
           bonus_down=True)
    lv.ground(-1100, 800)
    lv.cellar(800, 2000)
    lv.ground(2000, 3800)
    lv.platform(500, -150)
    lv.thing(inst("BonusHatch", "Hatch", 1000, -350))
    lv.sign(1150, "down")
    lv.thing(inst("BonusArea", "BonusArea", 1400, -650))
    lv.thing(inst("Diamond", "Diamond", 1450, -690))
    lv.thing(inst("SteamLift", "Lift", 1900, -750, _UNDERGROUND_STEAM))
    lv.wobblet(200)
    lv.wobblet(500, -150)
    lv.wobblet(1650, -750)
    lv.wobblet(2700)
    lv.portal(3300)
    lv.route = "g200 p500,-150 g500 g1000 d20 g1900 g3300"
    lv.split = "g200 p500,-150 g500 g2400 p3000,-350 g3300 g1000 d20 g1900 g3300"
    return lv


def lift(L):
    lv = L("Lift", left=-1100, right=4200, spawn=-800, bg=[0.8, 0.86, 1.0, 1], theme="mountains",
           seed=6)
    lv.ground(-1100, 850)
    lv.ground(850, 1150, top=-520, deco=False)
    lv.ground(1150, 2000, top=0)
    lv.ground(3000, 4200)
    lv.thing(inst("KillZone", "Pit", 2500, -900))
    # The lift rides from the shaft's floor to just under the ledge's top.
    lv.thing(inst("MovingPlatformLift", "Lift1", 1000, -500))
    lv.thing(inst("MovingPlatform", "Ferry1", 2500, -80))
    lv.wobblet(400)
    lv.wobblet(1600, 0)
    lv.wobblet(3400)
    lv.portal(3850)
    up = "g400 g780 aLift1/Platform,y-500 g1000 aLift1/Platform,y-60 p1400,0 g1600 g1950 "
    ferry = "aFerry1/Platform,x2240 p2230,-50 fFerry1/Platform,x2610 p3200,-350 "
    lv.route = up + ferry + "g3400 g3850"
    lv.split = up + ferry + "p3600,-350 g3850 g3400 g3850"
    return lv


def boing(L):
    lv = L("Boing", left=-1100, right=4450, spawn=-800, bg=[1.0, 0.86, 0.8, 1], theme="meadow",
           seed=7)
    lv.ground(-1100, 4450)
    lv.ground(1500, 2600, top=350)
    lv.ground(3450, 4450, top=350)
    lv.platform(2300, 650)
    lv.thing(inst("Spring", "Spring1", 1100, -350))
    lv.thing(inst("Spring", "Spring2", 3000, -350))
    lv.wobblet(400)
    lv.wobblet(1700, 350)
    lv.wobblet(2300, 650)
    lv.wobblet(4250, 350)
    lv.portal(3900, 350)
    first = "g400 g1100 g1700 p2300,650 g2300 s2720 w50 g3000 "
    lv.route = first + "g3600 p4300,350 g4250 g3900"
    lv.split = first + "g3900 g4250 g3900"
    return lv


def overpass(L):
    lv = L("Overpass", left=-1100, right=4000, spawn=-800,
          bg=[0.92, 0.84, 1.0, 1], theme="mountains",
           seed=8)
    lv.ground(-1100, 4000)
    lv.ground(1250, 1750, top=50, bottom=-70)
    lv.platform(1000, -150)
    lv.sign(800, "jump")
    lv.platform(3400, -100)
    lv.wobblet(0)
    lv.wobblet(600)
    lv.wobblet(2200)
    lv.wobblet(2800)
    lv.wobblet(3400, -100)
    lv.portal(1500)
    # The portal waits under the bridge: the way over it keeps the chain whole.
    lv.route = "g600 p1000,-150 p1350,50 g1800 g2800 p3400,-100 g1500"
    lv.split = "g1500 g2800 p3400,-100 g1500"
    return lv


def warp(L):
    lv = L("Warp", left=-1100, right=4000, spawn=-800, bg=[0.17, 0.14, 0.22, 1], theme="cave",
           seed=9)
    lv.ground(-1100, 1400)
    lv.ground(1400, 1650, top=700)
    lv.ground(1650, 4000)
    lv.platform(800, -100)
    lv.thing(inst("TeleportPad", "PadA", 1100, -300, {"Teleport": {"tp2": "../PadB"}}))
    lv.thing(inst("TeleportPad", "PadB", 2050, -300, {"Teleport": {"tp2": "../PadA"}}))
    lv.wobblet(300)
    lv.wobblet(800, -100)
    lv.wobblet(2600)
    lv.wobblet(3000)
    lv.portal(3500)
    lv.route = "g300 p800,-100 g800 s1010 w30 g1100 w40 g3500"
    lv.split = "g300 g1100 w40 g3500 g2050 w40 p800,-100 g800 s1010 w30 g1100 w40 g3500"
    return lv


def zap(L):
    lv = L("Zap", left=-1100, right=4000, spawn=-800, bg=[0.93, 0.72, 0.58, 1], theme="factory",
           seed=10)
    lv.ground(-1100, 4000)
    for i, x in enumerate([700, 1700, 2700]):
        lv.thing(inst("ElectricBarrier", f"Zap{i + 1}", x, -350, {"Electricity": {"inv": i == 1}}))
    lv.platform(2200, -100)
    lv.wobblet(200)
    lv.wobblet(1200)
    lv.wobblet(2200, -100)
    lv.wobblet(3100)
    lv.portal(3500)
    lv.route = ("g500 oZap1/Shock g1200 g1500 oZap2/Shock g1900 p2200,-100 g2200 g2500 oZap3/Shock "
                "g3100 g3500")
    lv.split = ("g500 oZap1/Shock g1200 g1500 oZap2/Shock g1900 p2200,-100 g2200 g2500 oZap3/Shock "
                "g2900 p3350,-350 g3500 g3100 g3500")
    return lv


def crush(L):
    lv = L("Crush", left=-1100, right=4000, spawn=-800, bg=[0.93, 0.72, 0.58, 1], theme="factory",
           seed=11)
    lv.ground(-1100, 4000)
    for i, x in enumerate([800, 1900, 2600]):
        lv.thing(inst("Press", f"Press{i + 1}", x, -350))
    lv.wobblet(300)
    lv.wobblet(1300)
    lv.wobblet(2250)
    lv.wobblet(3100)
    lv.portal(3550)
    lv.route = ("g550 oPress1/Head g1300 g1650 oPress2/Head g2250 oPress3/Head g3100 g3550")
    lv.split = ("g550 oPress1/Head g1300 g1650 oPress2/Head g2250 oPress3/Head g2900 p3400,-350 "
                "g3550 g3100 g3550")
    return lv


def dash(L):
    lv = L("Dash", left=-1100, right=4400, spawn=-800, bg=[1.0, 0.93, 0.75, 1], seed=12)
    lv.ground(-1100, 1500)
    lv.ground(2300, 4400)
    # Wider than a plain jump: only a jump taken on the turbo strip carries across.
    lv.thing(inst("KillZone", "Pit", 1900, -900))
    lv.thing(inst("TurboZone", "Turbo1", 1300, -350))
    lv.sign(1050, "jump")
    lv.platform(500, -150)
    lv.wobblet(0)
    lv.wobblet(500, -150)
    lv.wobblet(3100)
    lv.wobblet(3500)
    lv.portal(3950)
    lv.route = "g0 p500,-150 g500 g1300 j3000 g3500 g3950"
    lv.split = "g0 p500,-150 g500 g1300 j3000 g3100 p3750,-350 g3950 g3500 g3950"
    return lv


def lurker(L):
    lv = L("Lurker", left=-1100, right=4200, spawn=-800, bg=[0.17, 0.14, 0.22, 1], theme="cave",
           seed=13)
    lv.ground(-1100, 850)
    lv.ground(1150, 2250)
    lv.ground(2550, 4200)
    lv.thing(inst("MonsterPit", "Pit1", 1000, -350))
    lv.thing(inst("MonsterPit", "Pit2", 2400, -350))
    lv.wobblet(300)
    lv.wobblet(1700)
    lv.wobblet(3000)
    lv.portal(3600)
    lv.route = "g300 p1400,-350 g1700 p2800,-350 g3000 g3600"
    lv.split = "g300 p1400,-350 g1700 p2800,-350 p3300,-350 g3600 g3000 g3600"
    return lv


def finale(L):
    lv = L("Finale", left=-1100, right=5600, spawn=-800, bg=[0.93, 0.72, 0.58, 1], theme="factory",
           seed=19,
           bonus_down=True)
    lv.ground(-1100, 4100)
    lv.cellar(4100, 5200)
    lv.ground(5200, 5600)
    lv.ground(2650, 3350, top=350, bottom=230)
    lv.thing(inst("Spikes", "Spikes1", 200, -350))
    lv.thing(inst("Spring", "Spring1", 2300, -350))
    lv.thing(inst("ElectricBarrier", "Zap1", 3700, -350))
    lv.thing(inst("BonusHatch", "Hatch", 4300, -350))
    lv.sign(4450, "down")
    lv.thing(inst("BonusArea", "BonusArea", 4650, -650))
    lv.thing(inst("Diamond", "Diamond", 4700, -690))
    lv.thing(inst("SteamLift", "Lift", 5150, -750, _UNDERGROUND_STEAM))
    lv.wobblet(500)
    lv.wobblet(1000)
    lv.wobblet(3000, 350)
    lv.wobblet(3950)
    lv.wobblet(4900, -750)
    # The portal stands in the middle of the way: leap over it to keep the chain growing.
    lv.portal(1600)
    far = ("g2300 g3000 g3300 g3500 oZap1/Shock g3950 g4300 d20 g5150 g3850 oZap1/Shock g3500 "
           "p2000,-350 g1600")
    lv.route = "p600,-350 g1000 p2000,-350 " + far
    lv.split = "p600,-350 g1000 g1600 " + far
    return lv


_MAKERS = {"Hop": hop, "Chain": chain, "Prickles": prickles, "Cellar": cellar, "Lift": lift,
           "Boing": boing, "Overpass": overpass, "Warp": warp, "Zap": zap, "Crush": crush,
           "Dash": dash, "Lurker": lurker, "Finale": finale}


def describe(L, name):
    return _MAKERS[name](L)
