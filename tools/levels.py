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

ORDER = ["Level01", "Hop", "Level02", "Chain", "Level03", "Prickles", "Cellar", "Lift", "Boing",
         "Overpass", "Warp", "Zap", "Crush", "Dash", "Lurker", "Steamworks", "Portals",
         "Undercroft", "Gauntlet", "Finale"]

# Split routes for the levels made by hand elsewhere (their full routes are in their replays).
EXTRA_ROUTES = {}


def level01(L):
    """The first walk: three Wobblets on the meadow, a step, a mound over a gap, platforms up
    to a high ledge (the camera rises with the player) and stepping stones to the portal."""
    lv = L("Level01", left=-1100, right=11000, spawn=-700, bg=[0.55, 0.8, 0.98, 1], seed=1)
    lv.ground(-1100, 1800)
    # The first things to see wait beyond the widest view the camera sweeps at the start.
    lv.wobblet(1300)
    lv.ground(1800, 3400, top=-200)
    lv.sign(1650, "jump")
    lv.ground(2600, 3400, top=0)
    lv.wobblet(3000, 0)
    lv.ground(3800, 8000)
    lv.platform(4500, -100)
    lv.platform(5000, 150)
    lv.ground(5400, 6600, top=450, bottom=250)
    lv.wobblet(6300, 450)
    lv.platform(8300, -250)
    lv.ground(8600, 11000)
    lv.portal(10300)
    start = ("p1950,-200 g2400 p2750,0 g3000 g3380 p3950,-350 p4500,-100 p5000,150 p5500,450 "
             "g6300 g6650 g7900 p8300,-250 p8750,-350 ")
    lv.route = start + "g10300"
    lv.split = ("p1950,-200 g2400 p2750,0 g3000 g3380 p3950,-350 g7900 p8300,-250 p8750,-350 "
                "g10300 g8750 p8300,-250 p7850,-350 g4100 " + start[start.index("p4500"):] +
                "g10300")
    return lv


def hop(L):
    """Jumps only, taught in order: a step up, a gap, platforms up to a high ledge over a
    wider gap (the camera rises with the player), a pit, pillars up to a high tier that roofs
    another pit, and a plateau whose portal stands before the last creature."""
    lv = L("Hop", left=-1100, right=12000, spawn=-800, bg=[0.62, 0.86, 0.96, 1], seed=2)
    # The first things to see wait beyond the widest view the camera sweeps at the start.
    lv.ground(-1100, 1500)
    lv.ground(1100, 1500, top=-200)
    lv.wobblet(1300, -200)
    lv.sign(1440, "jump", -200)
    lv.ground(1700, 3200)
    lv.wobblet(2000)
    lv.platform(2350, -100)
    lv.platform(2750, 150)
    # The high ledge roofs the gap below it: the low way jumps the gap, the high way climbs.
    lv.ground(3000, 3700, top=400, bottom=200)
    lv.wobblet(3400, 400)
    lv.ground(3700, 4500)
    # Pillars, each a jump higher, up to a tier over a pit.
    lv.ground(4800, 7300)
    lv.ground(5400, 5600, top=-100)
    lv.ground(5900, 6100, top=150)
    lv.ground(6400, 6600, top=400)
    lv.ground(6900, 8300, top=650, bottom=450)
    lv.wobblet(8000, 650)
    lv.ground(7900, 9400)
    lv.ground(9800, 12000)
    lv.ground(10600, 12000, top=-150)
    # A block to leap from, over the portal to the last creature.
    lv.ground(10700, 10850, top=50, bottom=-150)
    lv.portal(11150, -150)
    lv.wobblet(11700, -150)
    start = ("p1200,-200 g1300 p1900,-350 g2000 p2350,-100 p2750,150 p3200,400 g3400 g3690 "
             "g3900 g4350 p5000,-350 p5500,-100 p6000,150 p6500,400 p7000,650 g8000 g8330 "
             "g9200 p10000,-350 p10650,-150 p10780,50 ")
    lv.route = start + "p11550,-150 g11700 g11150"
    lv.split = start + "g11150 g11700 g11150"
    return lv


def level02(L):
    """Stepping stones up over two pits to a ridge that roofs the portal: the low way walks
    into the portal with four, the ridge and the pillars beyond lead to four more."""
    lv = L("Level02", left=-800, right=11000, spawn=-200, bg=[0.99, 0.84, 0.62, 1],
           theme="mountains", seed=20)
    # The first Wobblet waits beyond the widest view the camera sweeps at the start.
    lv.ground(-800, 1400)
    lv.wobblet(1250)
    lv.platform(1650, -140)
    lv.wobblet(1650, -140)
    lv.ground(1800, 2600)
    lv.platform(2050, 75)
    lv.wobblet(2050, 75)
    lv.platform(2450, 400)
    lv.wobblet(2450, 400)
    lv.ground(3000, 6400)
    lv.ground(2900, 4700, top=650, bottom=450)
    lv.wobblet(4400, 650)
    lv.portal(3800)
    lv.ground(5200, 5400, top=-100)
    lv.platform(5800, 150)
    lv.ground(6200, 7100, top=400, bottom=200)
    lv.wobblet(6800, 400)
    lv.ground(6900, 9000)
    lv.wobblet(8100)
    lv.ground(9400, 11000)
    lv.ground(10000, 10200, top=-100)
    lv.wobblet(10600)
    up = "g1250 g750 p1650,-140 g1650 p2050,75 g2050 p2450,400 g2450 "
    far = ("g4720 g5000 p5300,-100 p5800,150 p6300,400 g6800 g7120 g8100 p9550,-350 "
           "p10100,-100 g10600 p10100,-100 g9500 p8850,-350 p6300,-350 p5300,-100 g4700 g3800")
    lv.route = up + "p3000,650 g4400 " + far
    lv.split = (up + "g2700 g3800 p2500,-350 p1650,-140 " + up[up.index("p2050"):] +
                "p3000,650 g4400 " + far)
    return lv


def chain(L):
    """Build a long chain: hills either side of a portal in a dip, platforms up to a bridge
    with two Wobblets, and two more past a pillar; leap over the portal on the way out and
    walk into it with all six on the way back."""
    lv = L("Chain", left=-1100, right=9600, spawn=-800, bg=[0.98, 0.9, 0.68, 1], theme="mountains",
           seed=3)
    lv.ground(-1100, 9600)
    lv.ground(800, 2300, top=-150)
    lv.wobblet(1300, -150)
    lv.wobblet(2000, -150)
    lv.portal(2600)
    lv.ground(2900, 4200, top=-150)
    lv.sign(3100, "jump", -150)
    lv.platform(4550, 50)
    lv.platform(4950, 300)
    lv.ground(5250, 7400, top=550, bottom=350)
    lv.wobblet(5600, 550)
    lv.wobblet(7100, 550)
    lv.ground(7900, 8100, top=-150)
    lv.wobblet(8700)
    lv.wobblet(9200)
    out = "g3000 g4150 p4550,50 p4950,300 p5350,550 g7100 g7420 p7700,-350 p8000,-150 p8400,-350 "
    back = "g9200 p8000,-150 p7600,-350 g4300 p4100,-150 g2600"
    lv.route = "p900,-150 g1300 g2000 p3000,-150 " + out + back
    lv.split = "p900,-150 g1300 g2000 g2600 p3000,-150 " + out + back
    return lv


def level03(L):
    """A tower of platforms beside the spawn, a hole into a cellar with two Wobblets, the portal
    past it, then a taller tower up to a bridge high over the ground and a stepping stone over
    a pit to the last creature; the camera follows the player up and down."""
    lv = L("Level03", left=-1400, right=8600, spawn=-1200, bg=[0.17, 0.14, 0.22, 1], theme="cave",
           free_view=True, bonus_down=True, seed=21)
    for x, top in ((-950, -110), (-650, 140), (-1050, 390), (-700, 640), (-430, 890)):
        lv.platform(x, top)
    # Up the tower, above the controls' reach while the camera settles at the spawn.
    lv.wobblet(-1050, 390)
    lv.wobblet(-430, 890)
    # The hole from 200 to 900 drops into a room under the ground, left by a step.
    lv.ground(-1400, 200, bottom=-750)
    lv.ground(900, 6400, bottom=-750)
    lv.rock(-1400, -200, -750, -1550)
    lv.rock(-200, 1000, -1050, -1650)
    lv.rock(1000, 8600, -750, -1550)
    lv.back_wall(-200, 1000, -1050, -750)
    lv.platform(450, -700)
    lv.wobblet(50, -1050)
    lv.wobblet(950, -1050)
    lv.wobblet(1400)
    lv.portal(1900)
    for i, top in enumerate((-100, 150, 400, 650, 900, 1150)):
        lv.platform(3300 if i % 2 == 0 else 3700, top)
    lv.wobblet(3700, 1150)
    lv.ground(4000, 6000, top=1150, bottom=950)
    lv.wobblet(5800, 1150)
    lv.platform(6700, -250)
    lv.ground(7000, 8600, bottom=-750)
    lv.wobblet(7800)
    tower = ("p-950,-110, g-960 p-700,140, g-700 p-1000,390, g-1000 p-720,640, g-720 p-470,890, "
             "g-470 s60 g150 s300 g50 g950 g780 p560,-700, g500 p1050,-350 g1400 ")
    climb = ("g3000 p3300,-100 p3700,150 p3300,400 p3700,650 p3300,900 p3700,1150 g3700 "
             "p4100,1150 g5800 g6050 g6300 p6700,-250 p7100,-350 g7800 g7100 p6700,-250 "
             "p6350,-350 g1900")
    lv.route = tower + "p2300,-350 " + climb
    lv.split = tower + "g1900 p2300,-350 " + climb
    return lv


# A lift's steam stays behind the earth it rises through.
_UNDERGROUND_STEAM = {"Steam:ParticleSystem": {"sortOrder": -5}}


GROUND_TOP = -350


def inst(template, name, x, y, overrides=None, **extra):
    o = {"instance": template, "name": name, "position": [x, y]}
    if overrides:
        o["overrides"] = overrides
    o.update(extra)
    return o


def _spikes(lv, x, top=GROUND_TOP):
    lv.thing(inst("Spikes", lv.unique("Spikes"), x, top))


def prickles(L):
    """Spikes: one row alone on open ground first, then two in a trough between blocks, rows
    on a shelf and under it, and a far end of steps, a floating block and a tower. The portal
    waits on the low road under the shelf's end: walking on delivers the first three, while
    the shelf, the far end and the way back bring all nine at once."""
    lv = L("Prickles", left=-1100, right=17400, spawn=-800, bg=[0.7, 0.9, 0.8, 1],
           theme="mountains", seed=4)
    lv.ground(-1100, 17400)
    lv.ground(900, 1700, top=-200)
    lv.sign(1500, "jump", -200)
    _spikes(lv, 2300)
    lv.wobblet(2800)
    # The trough: two rows with a foothold between them.
    lv.ground(3100, 3900, top=-100)
    lv.wobblet(3500, -100)
    _spikes(lv, 4050)
    _spikes(lv, 4350)
    lv.ground(4500, 5300, top=-100)
    lv.wobblet(4900, -100)
    # Up to the shelf over the portal.
    lv.platform(5550, 150)
    lv.ground(5800, 9000, top=400, bottom=200)
    lv.portal(8400)
    lv.wobblet(6300, 400)
    _spikes(lv, 6900, 400)
    lv.platform(7700, 700)
    lv.wobblet(7700, 700)
    _spikes(lv, 8200, 400)
    _spikes(lv, 7700)
    # The far end: a row, a step up to a floating block, a row under it, steps up a tower with
    # a row on its top and a creature on a ledge above, and down its far side past a last row.
    _spikes(lv, 9300)
    lv.ground(9800, 10300, top=-100)
    lv.ground(10500, 11000, top=200, bottom=0)
    lv.wobblet(10750, 200)
    _spikes(lv, 11300)
    lv.wobblet(11700)
    lv.ground(12100, 12900, top=-100)
    lv.ground(12900, 13700, top=150)
    lv.ground(13700, 14800, top=400, bottom=-350)
    _spikes(lv, 14050, 400)
    lv.platform(14500, 700)
    lv.wobblet(14500, 700)
    lv.ground(14800, 15400, top=150)
    lv.ground(15400, 16200, top=-100)
    _spikes(lv, 16600)
    lv.wobblet(17050)
    start = "p1100,-200 g1600 p2600,-350 g2800 p3500,-100 p4600,-100 g4900 "
    up = "p5550,150 p6100,400 g6300 "
    far = ("p7150,400 p7700,700 g7700 p8550,400 g8800 p9600,-350 p10050,-100 p10700,200 "
           "g10750 p11600,-350 g11700 p12300,-100 p13100,150 p13850,400 p14450,700 "
           "g14500 p15100,150 p15700,-100 p16900,-350 g17050 ")
    back = ("p16300,-350 p15900,-100 p15250,150 p14700,400 g14280 p13850,400 p13100,150 "
            "p12300,-100 p11000,-350 p10050,-100 p9000,-350 g8400")
    lv.route = start + up + far + back
    lv.split = start + "p8000,-350 g8400 p7400,-350 p5100,-100 " + up + far + back
    return lv


# Cellars as deep as the camera's view below the ground, which frames them from -1300 to -300.
_DEEP = -1000


def cellar(L):
    """Hatches: the first drops into a plain cellar with a creature and a steam lift out, the
    second into the bonus cellar with its diamond, the third into a cellar behind a row of
    ledges. The portal stands on the way between the first two: walking on delivers three,
    while a leap over it and the way back from the far wall bring all nine at once."""
    lv = L("Cellar", left=-1100, right=17600, spawn=-800, bg=[0.17, 0.14, 0.22, 1], theme="cave",
           seed=5, bonus_down=True)
    lv.ground(-1100, 2000)
    lv.ground(600, 1300, top=-200)
    lv.wobblet(1700)
    # The first cellar teaches the hatch and the lift with nothing else around.
    lv.cellar(2000, 3600, floor=_DEEP)
    lv.thing(inst("BonusHatch", "Hatch1", 2250, -350))
    lv.sign(2450, "down")
    lv.wobblet(2900, _DEEP)
    lv.thing(inst("SteamLift", "Lift1", 3500, _DEEP, _UNDERGROUND_STEAM))
    lv.ground(3600, 7000)
    lv.ground(4200, 4800, top=-100)
    lv.wobblet(4500, -100)
    lv.platform(5300, 100)
    lv.wobblet(5300, 100)
    lv.portal(6300)
    # The bonus cellar.
    lv.cellar(7000, 9400, floor=_DEEP)
    lv.thing(inst("BonusHatch", "Hatch2", 7250, -350))
    lv.thing(inst("BonusArea", "BonusArea", 8000, -800))
    lv.thing(inst("Diamond", "Diamond", 8050, _DEEP + 60))
    lv.wobblet(8700, _DEEP)
    lv.thing(inst("SteamLift", "Lift2", 9300, _DEEP, _UNDERGROUND_STEAM))
    lv.ground(9400, 11600)
    lv.ground(9900, 10500, top=-150)
    lv.ground(10500, 11100, top=50)
    lv.ground(11100, 11600, top=-150)
    lv.wobblet(10800, 50)
    # The last cellar, and the far end.
    lv.cellar(11600, 13400, floor=_DEEP)
    lv.thing(inst("BonusHatch", "Hatch3", 11850, -350))
    lv.wobblet(12600, _DEEP)
    lv.thing(inst("SteamLift", "Lift3", 13300, _DEEP, _UNDERGROUND_STEAM))
    lv.ground(13400, 17600)
    lv.ground(14200, 14900, top=-100)
    lv.wobblet(14550, -100)
    lv.ground(15800, 16400, top=-150)
    lv.wobblet(17300)
    start = "p1000,-200 g1700 g2250 d20 g2900 g3500 p4400,-100 g4500 p5300,100 g5300 "
    far = ("g7250 d20 g8050 g8700 g9300 p10100,-150 p10700,50 g10800 g11850 d20 g12600 g13300 "
           "p14400,-100 g14550 g15500 p16000,-150 g17300 ")
    back = "p16200,-150 p15500,-350 p14700,-100 p13900,-350 p11300,-150 p10800,50 p10200,-150 p9600,-350 g6300"
    lv.route = start + "p6700,-350 " + far + back
    lv.split = start + "g6300 " + far + back
    return lv


# A lift that sets off from its top, to be down when the player first comes to it.
_TOP_FIRST = {"MovementPath": {"PathSequence": ["P1", "P0"]}}


def lift(L):
    """Movers, each first where a slip costs nothing: a lift up a cliff from the main ground,
    a ferry between two high blocks over open ground, then, past the portal, a ferry over a
    pit and a lift out of one up to a ledge and a high shelf. Walking on at the portal
    delivers the first three; a leap over it and the way back with the ferry bring all eight."""
    lv = L("Lift", left=-1100, right=13600, spawn=-800, bg=[0.8, 0.86, 1.0, 1], theme="mountains",
           seed=6)
    lv.ground(-1100, 8350)
    # The first lift: its platform starts flush with the ground and rises to the ledge's top.
    lv.thing(inst("MovingPlatformLift", "Lift1", 1950, -380, _TOP_FIRST))
    lv.ground(2100, 3000, top=100)
    lv.wobblet(2700, 100)
    lv.platform(3300, 350)
    lv.ground(3600, 5000, top=450, bottom=250)
    lv.wobblet(4300, 450)
    # The first ferry crosses a gap too wide to jump; below it waits only the ground.
    lv.thing(inst("MovingPlatform", "Ferry1", 5450, 420))
    lv.ground(5900, 6800, top=450, bottom=250)
    lv.wobblet(6500, 450)
    # Over the pit, whose kill zone ends a fall just under the ground's edge.
    lv.thing(inst("MovingPlatform", "Ferry2", 8800, -380))
    lv.thing(inst("KillZone", "Pit", 8800, -650, {"BoxCollider": {"size": [900, 400]}}))
    lv.ground(9250, 10525)
    lv.portal(9650)
    lv.wobblet(10250)
    # A well just wide enough for the second lift, which starts flush with its floor.
    lv.ground(10525, 10825, top=-650)
    lv.thing(inst("MovingPlatformLift", "Lift2", 10675, -680))
    lv.ground(10825, 13600)
    lv.ground(11000, 11800, top=100, bottom=-100)
    lv.wobblet(11500, 100)
    lv.platform(12100, 350)
    lv.ground(12400, 13600, top=450, bottom=250)
    lv.wobblet(13300, 450)
    start = ("g1800 aLift1/Platform,y-380 g1950 aLift1/Platform,y60 p2300,100 g2700 "
             "p3300,350 p3800,450 g4300 g4950 aFerry1/Platform,x5160 g5150 "
             "fFerry1/Platform,x5740 p6100,450 g6500 g8300 aFerry2/Platform,x8510 g8500 "
             "fFerry2/Platform,x9090 g9250 ")
    far = ("g10250 g10675 aLift2/Platform,y-250 p11200,100 g11500 "
           "p12100,350 p12600,450 g13300 p11600,100 p10200,-350 g9650")
    lv.route = start + "p9900,-350 " + far
    lv.split = start + "g9650 " + far
    return lv


def _spring(lv, x, top=GROUND_TOP):
    """A spring standing on the floor whose top is at `top` (its root is 55 above)."""
    lv.thing(inst("Spring", lv.unique("Spring"), x, top + 55))


def _spring(lv, x, top=GROUND_TOP):
    """A spring standing on the floor whose top is at `top` (its root is 55 above)."""
    lv.thing(inst("Spring", lv.unique("Spring"), x, top + 55))


def boing(L):
    """Springs: the first up a cliff from the main ground, then from a block's top to a high
    ledge, and twice more at each of three towers at the far end, each tower with its spring back up from the
    other side. The portal waits on the low road under a shelf: dropping to it delivers four,
    while the towers and the way back over them bring all fourteen at once."""
    lv = L("Boing", left=-1100, right=19900, spawn=-800, bg=[1.0, 0.86, 0.8, 1], theme="meadow",
           seed=7)
    lv.ground(-1100, 19900)
    lv.ground(600, 1300, top=-200)
    lv.wobblet(1700)
    _spring(lv, 2100)
    lv.ground(2500, 3600, top=400)
    lv.wobblet(3200, 400)
    _spring(lv, 3450, 400)
    lv.ground(3900, 5200, top=1000, bottom=800)
    lv.wobblet(4600, 1000)
    lv.ground(5600, 7400, top=400, bottom=200)
    lv.portal(5750)
    lv.wobblet(6900, 400)
    # The far end: three towers, each with a spring up to a high ledge, and one back from the
    # right past a creature under the ledge.
    lv.wobblet(8000)
    for x in (8000, 11800, 15600):
        _spring(lv, x + 400)
        lv.ground(x + 800, x + 1800, top=400)
        lv.wobblet(x + 1300, 400)
        _spring(lv, x + 1650, 400)
        lv.ground(x + 2100, x + 3300, top=1000, bottom=800)
        lv.wobblet(x + 2900, 1000)
        _spring(lv, x + 2300)
        lv.wobblet(x + 2700)
    lv.wobblet(19600)
    start = "p1000,-200 g1700 g3200 g3450 g4600 g6900 "
    far = ("g8000 g9300 g9650 g10900 g13100 g13450 g14700 g16900 g17250 g18500 g19600 g16900 "
           "g13100 g9300 ")
    lv.route = start + far + "g5750"
    lv.split = start + "g7500 g5750 " + far + "g5750"
    return lv


def overpass(L):
    """Two roads, one over the other: a spring up to a bridge of three spans with spikes and a
    ledge over it, a spring up to a floating block and a last span; the low road below has
    its own spikes and creatures, and the portal waits under the middle span. The bridge out and
    the low road back come to the portal before the last two creatures: a leap over it and
    the way back from them bring all twelve at once."""
    lv = L("Overpass", left=-1100, right=18300, spawn=-800, bg=[0.92, 0.84, 1.0, 1],
           theme="mountains", seed=8)
    lv.ground(-1100, 18300)
    lv.ground(600, 1300, top=-200)
    lv.wobblet(1700)
    lv.ground(1900, 2500, top=-100)
    _spring(lv, 2300, -100)
    # The bridge: three spans with gaps to jump and the low road under them.
    for x0, x1 in ((2600, 4800), (5200, 7600), (8000, 10400)):
        lv.ground(x0, x1, top=450, bottom=250)
    lv.wobblet(3400, 450)
    _spikes(lv, 4200, 450)
    lv.wobblet(6400, 450)
    lv.platform(7000, 750)
    lv.wobblet(7000, 750)
    _spikes(lv, 8800, 450)
    lv.wobblet(9600, 450)
    lv.wobblet(3000)
    _spikes(lv, 3900)
    lv.wobblet(5000)
    lv.portal(6000)
    _spikes(lv, 6900)
    lv.wobblet(8600)
    _spikes(lv, 9200)
    # The far end: a spring up to a floating block, a platform and a last span.
    lv.wobblet(11000)
    _spring(lv, 11500)
    lv.ground(11800, 12800, top=100, bottom=-100)
    lv.wobblet(12400, 100)
    lv.platform(13100, 350)
    lv.ground(13400, 15200, top=450, bottom=250)
    lv.wobblet(14600, 450)
    lv.wobblet(18000)
    far = ("g3400 p4500,450 p5500,450 g6400 p7000,750 g7000 p7300,450 p8300,450 p9100,450 "
           "g9600 g11000 g12400 p13100,350 p13600,450 g14600 g18000 g10000 p8900,-350 g8600 "
           "p6600,-350 p5500,-350 g5000 p3600,-350 g3000 p4200,-350 g6000")
    lv.route = "p1000,-200 g1700 p2000,-100 g2800 " + far
    # Walking on into the portal on the way back delivers ten and leaves the two behind it.
    lv.split = lv.route.replace("p6600,-350 ", "p6600,-350 g6000 ")
    return lv


def _pads(lv, a, b, ax, ay, bx, by):
    """A pair of teleport pads that send to each other, at standing heights ay and by."""
    lv.thing(inst("TeleportPad", a, ax, ay, {"Teleport": {"tp2": "../" + b}}))
    lv.thing(inst("TeleportPad", b, bx, by, {"Teleport": {"tp2": "../" + a}}))


def warp(L):
    """Teleport pads, one pair at a time: a pair through a wall too tall to climb, then along a
    cave floor with pits under a roof of galleries, into a sealed vault and out of it by two
    pairs; at the cave's end a pad lifts the chain onto a tower, and the galleries lead back,
    across a chasm by the last pair, to the portal, which the way out leaps over."""
    lv = L("Warp", left=-1100, right=20300, spawn=-800, bg=[0.17, 0.14, 0.22, 1], theme="cave",
           seed=9)
    lv.ground(-1100, 2400)
    lv.ground(-350, 150, top=-100, bottom=-220)
    lv.portal(900)
    # The last gallery roofs the start and ends over it.
    lv.ground(-300, 1500, top=400, bottom=270)
    lv.wobblet(200, 400)
    # The first pair: the wall cannot be climbed from the cave floor; its step, too high to
    # jump onto, is the way down from the galleries.
    lv.ground(1900, 2400, top=100, bottom=-50)
    lv.ground(2400, 2800, top=450)
    lv.ground(2800, 5200)
    lv.ground(4300, 4700, top=-150, bottom=-290)
    _pads(lv, "PadA", "PadB", 2150, -300, 3150, -300)
    lv.wobblet(1700)
    lv.wobblet(3800)
    lv.wobblet(4500, -150)
    lv.platform(5650, -200)
    lv.ground(6100, 9000)
    lv.wobblet(7000)
    lv.platform(9550, -250)
    lv.ground(10100, 12000)
    lv.wobblet(10500)
    lv.ground(12500, 15400)
    # A pillar whose top only a pad reaches; the way off it is a jump down.
    lv.ground(13900, 14300, top=900)
    _pads(lv, "PadPillar", "PadTop", 13500, -300, 14000, 950)
    lv.wobblet(14200, 900)
    # The vault: walls and a roof all round; one pair leads in, another out.
    lv.ground(15400, 15700, top=650)
    lv.ground(15700, 16700, top=650, bottom=450)
    lv.ground(16700, 17000, top=650)
    lv.ground(15700, 16700, deco=False)
    lv.ground(17000, 19500)
    _pads(lv, "PadIn", "PadVault", 15150, -300, 15850, -300)
    lv.wobblet(16100)
    lv.wobblet(16350)
    _pads(lv, "PadVaultOut", "PadOut", 16600, -300, 17250, -300)
    # The tower at the cave's end, reached only by its pad.
    lv.ground(19500, 20300, top=800)
    _pads(lv, "PadUp", "PadTower", 19250, -300, 20150, 850)
    lv.platform(19850, 950)
    lv.wobblet(19850, 950)
    # The galleries back, over the cave: a miss drops to the floor, never out of the level.
    lv.ground(17700, 19000, top=650, bottom=500)
    lv.wobblet(18650, 650)
    lv.platform(17350, 650)
    _pads(lv, "PadChasm", "PadFar", 15550, 700, 11350, 650)
    lv.ground(10400, 11500, top=600, bottom=450)
    lv.platform(10500, 900)
    lv.wobblet(10500, 900)
    lv.wobblet(11200, 600)
    lv.ground(8300, 9900, top=700, bottom=550)
    lv.platform(9100, 950)
    lv.wobblet(9100, 950)
    lv.ground(6000, 8000, top=500, bottom=350)
    lv.wobblet(7650, 500)
    lv.platform(7200, 800)
    lv.platform(6500, 950)
    lv.wobblet(6500, 950)
    lv.platform(5500, 550)
    lv.ground(3600, 5000, top=550, bottom=400)
    lv.platform(4250, 850)
    lv.wobblet(4250, 850)
    lv.platform(3650, 850)
    lv.platform(3200, 500)
    out = ("p-100,-100 g-100 p1200,-350 g2150 w40 g3800 p4500,-150 g4500 p5650,-200 p6300,-350 "
           "g7000 p9550,-250 p10300,-350 g10500 p12700,-350 g13500 w40 g14200 p14900,-350 g15150 "
           "w40 g16600 w40 g19250 w40 ")
    back = ("p19850,950 g19850 p18800,650 p17350,650 p16900,650 g15550 w40 p10500,900 g10500 "
            "p9800,700 p9100,950 g9100 p7800,500 p7200,800 p6500,950 g6500 p5500,550 p4800,550 "
            "p4250,850 g4250 p3650,850 p3200,500 p2600,450 g1950 p1400,400 g-550 g900")
    lv.route = out + back
    lv.split = out.replace("p1200,-350", "p1200,-350 g1700 g900") + back
    return lv


def _barrier(lv, name, x, top=-350, off_first=False):
    lv.thing(inst("ElectricBarrier", name, x, top, {"Electricity": {"inv": off_first}}))


def zap(L):
    """Electric barriers, one setting at a time: one on open floor, two in step that one pause
    passes, one on a step, two out of step with room to wait between them; a zigzag climb at the
    works' end, and gantries with barriers of their own lead back over the floor to the portal,
    which the way out leaps over."""
    lv = L("Zap", left=-1100, right=16200, spawn=-800, bg=[0.93, 0.72, 0.58, 1], theme="factory",
           seed=10)
    lv.ground(-1100, 3000)
    lv.ground(100, 500, top=-150, bottom=-290)
    lv.portal(1300)
    lv.wobblet(1800)
    _barrier(lv, "Zap1", 2200)
    lv.wobblet(2700)
    lv.ground(3500, 7000)
    _barrier(lv, "Zap2", 4200)
    _barrier(lv, "Zap3", 4500)
    lv.wobblet(5000)
    lv.ground(5600, 6400, top=-50, bottom=-200)
    _barrier(lv, "Zap4", 6000, -50)
    lv.wobblet(6300, -50)
    lv.platform(7300, -250)
    lv.ground(7600, 11500)
    # Out of step: the second opens as the first closes, and the floor between holds the chain.
    _barrier(lv, "Zap5", 8200)
    lv.wobblet(8600)
    _barrier(lv, "Zap6", 9000, off_first=True)
    lv.wobblet(9800)
    lv.ground(12000, 16200)
    _barrier(lv, "Zap7", 12800)
    lv.wobblet(13300)
    # The zigzag up at the end of the works.
    lv.platform(14500, -50)
    lv.platform(15200, 200)
    lv.wobblet(15200, 200)
    lv.platform(14600, 500)
    # The gantries back over the floor.
    lv.ground(12600, 14100, top=750, bottom=600)
    _barrier(lv, "Zap8", 13300, 750)
    lv.wobblet(12800, 750)
    lv.ground(10000, 12200, top=650, bottom=500)
    _barrier(lv, "Zap9", 11000, 650, off_first=True)
    lv.wobblet(10500, 650)
    lv.ground(7400, 9600, top=800, bottom=650)
    lv.wobblet(8500, 800)
    lv.ground(4500, 7000, top=600, bottom=450)
    _barrier(lv, "Zap10", 5800, 600, off_first=True)
    lv.wobblet(5200, 600)
    lv.platform(4000, 650)
    lv.ground(-100, 3500, top=500, bottom=350)
    lv.wobblet(1000, 500)
    # At each barrier wait for it to come on and go off again: the whole off time is the
    # chain's to pass in.
    gate = {i: f"OZap{i}/Shock oZap{i}/Shock" for i in range(1, 11)}
    out = (f"p300,-150 g300 p1800,-350 g2050 oZap1/Shock g2700 p3700,-350 g4050 oZap2/Shock g5000 "
           f"p5700,-50 g5850 oZap4/Shock g6300 p7300,-250 p7800,-350 g8050 {gate[5]} g8600 "
           f"{gate[6]} g9800 p12200,-350 g12650 oZap7/Shock g13300 p14500,-50 p15200,200 "
           "p14600,500 ")
    back = (f"p13900,750 g13450 {gate[8]} g12800 p12100,650 g11150 {gate[9]} g10500 p9500,800 "
            f"g8500 p6900,600 g5950 {gate[10]} g5200 p4000,650 p3400,500 g1000 g-450 p300,-150 "
            "g1300")
    lv.route = out + back
    lv.split = out.replace("p1800,-350", "p1800,-350 g1300") + back
    return lv


def _press(lv, name, x, top=-350, rising=False):
    """A press standing on a floor whose top is `top`; `rising` starts it on its way up."""
    lv.thing(inst("Press", name, x, top, {"Head:Press": {"down": False}} if rising else None))


def _zigzag(lv, x):
    """Three platforms from the floor to gantry height, across and back: the way up at the
    works' end, whose first platform stands at x."""
    lv.platform(x, -50)
    lv.platform(x + 700, 200)
    lv.platform(x + 100, 500)
    return f"p{x},-50 p{x + 700},200 p{x + 100},500 "


def crush(L):
    """Presses, one setting at a time: one on open floor, two in step that one rise passes, one
    on a step, two out of step with room to wait between them; a zigzag climb at the works'
    end, and gantries whose gaps let the presses through lead back to the portal, with a press
    of their own, over platforms between the housings."""
    lv = L("Crush", left=-1100, right=16000, spawn=-800, bg=[0.93, 0.72, 0.58, 1],
           theme="factory", seed=11)
    lv.ground(-1100, 3000)
    lv.platform(250, -150)
    lv.portal(1300)
    lv.wobblet(1800)
    _press(lv, "Press1", 2200)
    lv.wobblet(2700)
    lv.ground(3500, 7200)
    _press(lv, "Press2", 4300)
    _press(lv, "Press3", 4650)
    lv.wobblet(5200)
    lv.ground(5800, 6600, top=-50, bottom=-200)
    _press(lv, "Press4", 6200, -50)
    lv.wobblet(6500, -50)
    lv.ground(7700, 11500)
    # Out of step: the second rises as the first comes down, and the floor between holds the
    # chain.
    _press(lv, "Press5", 8300)
    lv.wobblet(8800)
    _press(lv, "Press6", 9400, rising=True)
    lv.wobblet(10000)
    lv.ground(12000, 16000)
    _press(lv, "Press7", 12900)
    lv.wobblet(13400)
    climb = _zigzag(lv, 14500)
    lv.wobblet(15200, 200)
    # The gantries back; every press below stands in a gap between them.
    lv.ground(13200, 14100, top=750, bottom=600)
    lv.wobblet(13800, 750)
    _press(lv, "Press12", 13450, 750, rising=True)
    lv.ground(9600, 12600, top=650, bottom=500)
    _press(lv, "Press8", 11000, 650)
    lv.wobblet(10300, 650)
    lv.platform(9050, 750)
    lv.wobblet(9050, 750)
    lv.platform(8400, 850)
    lv.ground(6500, 8100, top=800, bottom=650)
    _press(lv, "Press9", 7700, 800)
    lv.wobblet(7000, 800)
    lv.platform(5800, 700)
    lv.platform(5150, 700)
    lv.wobblet(5150, 700)
    lv.platform(4480, 800)
    lv.ground(2500, 4000, top=600, bottom=450)
    _press(lv, "Press10", 3650, 600)
    _press(lv, "Press11", 3350, 600)
    lv.wobblet(2900, 600)
    lv.ground(-100, 1900, top=500, bottom=350)
    lv.wobblet(1000, 500)

    # Wait for a press to come down and start up again: its whole rise is the chain's.
    def under(n):
        return f"OPress{n}/Head oPress{n}/Head"

    out = (f"p250,-150 g250 p1800,-350 g2000 {under(1)} g2700 p3700,-350 g4100 {under(2)} "
           f"g5200 p5900,-50 g6000 {under(4)} g6500 p7900,-350 g8100 {under(5)} g8800 "
           f"{under(6)} g10000 p12200,-350 g12700 {under(7)} g13400 " + climb)
    back = (f"p13900,750 g13650 {under(12)} p12500,650 g11200 {under(8)} g10300 p9050,750 "
            f"p8400,850 p8000,800 g7900 {under(9)} g7000 p5800,700 p5150,700 g5150 p4480,800 "
            f"p3900,600 g3850 {under(10)} g2900 p1800,500 g1000 g-450 p250,-150 g1300")
    lv.route = out + back
    lv.split = out.replace("p1800,-350", "p1800,-350 g1300") + back
    return lv


def _turbo(lv, name, x):
    lv.thing(inst("TurboZone", name, x, -350))


def dash(L):
    """Turbo strips, one setting at a time: one on open meadow whose dash a hurdle ends, then
    chasms only a jump taken on a strip carries across, each dash ended by a hurdle or a pit; at
    the far end stairs up a hill, and ledges back over the meadow to the portal, which the way
    out leaps over."""
    lv = L("Dash", left=-1100, right=20000, spawn=-800, bg=[1.0, 0.93, 0.75, 1], seed=12)
    lv.ground(-1100, 5200)
    lv.platform(200, -150)
    lv.portal(1300)
    lv.wobblet(1800)
    # A dash lasts until the next jump: the hurdle teaches the way out of it.
    _turbo(lv, "Turbo1", 2400)
    lv.sign(2900, "jump")
    lv.ground(3300, 3450, top=-200, bottom=-350)
    lv.wobblet(4300)
    lv.ground(5600, 7600)
    lv.wobblet(6200)
    # Each strip ends just short of its chasm, too wide for a plain jump.
    _turbo(lv, "Turbo2", 7450)
    lv.ground(8400, 10500)
    lv.wobblet(9000)
    lv.ground(9600, 9750, top=-200, bottom=-350)
    _turbo(lv, "Turbo3", 10350)
    lv.ground(11300, 13300)
    lv.ground(12000, 12150, top=-200, bottom=-350)
    lv.wobblet(12700)
    _turbo(lv, "Turbo4", 13150)
    lv.ground(14100, 15400)
    lv.wobblet(14700)
    # This dash ends over a pit.
    lv.wobblet(16600)
    # At the far end a lift in a shaft up the hill's face, and a step to its top.
    lv.ground(15800, 18650)
    lv.ground(18650, 18950, top=-520, deco=False)
    lv.thing(inst("MovingPlatformLift", "Lift", 18800, -500))
    lv.ground(18950, 19400, top=150)
    lv.ground(19400, 20000, top=450)
    lv.wobblet(19700, 450)
    # The ledges back over the meadow.
    lv.ground(16800, 18900, top=600, bottom=450)
    lv.platform(18100, 850)
    lv.wobblet(18100, 850)
    lv.wobblet(17300, 600)
    lv.ground(13200, 16300, top=750, bottom=600)
    lv.platform(15500, 950)
    lv.wobblet(15500, 950)
    lv.wobblet(14300, 750)
    lv.ground(9500, 12700, top=600, bottom=450)
    lv.wobblet(11000, 600)
    # A chasm in the ledges that only the ferry crosses.
    lv.thing(inst("MovingPlatform", "Ferry", 9050, 600))
    lv.ground(5800, 8600, top=700, bottom=550)
    lv.platform(7900, 950)
    lv.wobblet(7900, 950)
    lv.wobblet(7000, 700)
    lv.ground(2600, 5300, top=550, bottom=400)
    lv.platform(4700, 800)
    lv.platform(4100, 950)
    lv.wobblet(4100, 950)
    lv.wobblet(3300, 550)
    lv.ground(-100, 2100, top=500, bottom=370)
    lv.wobblet(800, 500)
    out = ("p200,-150 g200 p1800,-350 g2400 g2900 j3900 g4300 p5800,-350 g6200 g7450 j8700 g9100 "
           "j10000 g10350 j11600 g11600 j12500 g12700 g13150 j14400 g14700 g15100 j16200 g16600 "
           "g18550 aLift/Platform,y-500 g18800 aLift/Platform,y-60 p19200,150 p19600,450 ")
    back = ("g19700 p18850,600 p18100,850 g18100 p17300,600 g17300 p16100,750 p15500,950 g15500 "
            "p14300,750 g14300 p12500,600 g9650 aFerry/Platform,x9310 p9330,630 "
            "fFerry/Platform,x8750 p8450,700 p7900,950 g7900 p7000,700 g7000 p5100,550 p4700,800 "
            "p4100,950 g4100 p3300,550 g3300 p1900,500 g800 g-450 p200,-150 g1300")
    lv.route = out + back
    lv.split = out.replace("p1800,-350", "p1800,-350 g1300") + back
    return lv


def _monster(lv, name, x, top=-350):
    """A monster's pit over a 300 wide gap that the floor around it leaves, at x."""
    lv.thing(inst("MonsterPit", name, x, top))


def lurker(L):
    """Monster pits, one setting at a time: one on open cave floor, one at the end of a raised
    floor, two with a strip between them to land on, stepping stones over a row of them; a
    zigzag climb at the cave's end, and galleries back with climbs to high creatures, to the
    portal, which the way out leaps over."""
    lv = L("Lurker", left=-1100, right=20000, spawn=-800, bg=[0.17, 0.14, 0.22, 1], theme="cave",
           seed=13)
    lv.ground(-1100, 2600)
    lv.ground(-350, 150, top=-100, bottom=-220)
    lv.portal(1300)
    lv.wobblet(1800)
    _monster(lv, "Pit1", 2750)
    lv.ground(2900, 4000)
    lv.wobblet(3400)
    # A raised floor whose far end is a pit.
    lv.ground(4000, 5000, top=-100)
    _monster(lv, "Pit2", 5150, -100)
    lv.ground(5300, 6500, top=-100)
    lv.wobblet(5800, -100)
    lv.ground(6500, 7600)
    # Two pits with a strip between them.
    _monster(lv, "Pit3", 7750)
    lv.ground(7900, 8200)
    lv.wobblet(8050)
    _monster(lv, "Pit4", 8350)
    lv.ground(8500, 10600)
    lv.wobblet(9300)
    # Stepping stones over a row of pits: the monsters leap, but not as high as the stones.
    for i, x in enumerate([10750, 11350, 11950]):
        _monster(lv, f"Pit{5 + i}", x)
        lv.platform(x, 0)
        if i < 2:
            lv.ground(x + 150, x + 450)
    lv.wobblet(11350, 0)
    lv.ground(12100, 13500)
    lv.wobblet(12800)
    # A barrier at the lip of the next pit: wait for it on the floor, not at the edge.
    _barrier(lv, "Zap1", 13250)
    _monster(lv, "Pit8", 13650)
    lv.ground(13800, 15000)
    lv.wobblet(14300)
    # A vault under the gallery: a pair of pads in, a pit inside, a pair out.
    lv.ground(15000, 15200, top=500)
    lv.ground(15200, 15700)
    _monster(lv, "Pit9", 15850)
    lv.ground(16000, 16600)
    lv.ground(16600, 16800, top=500)
    _pads(lv, "PadIn", "PadVault", 14800, -300, 15300, -300)
    lv.wobblet(16250)
    _pads(lv, "PadVaultOut", "PadOut", 16480, -300, 17000, -300)
    lv.ground(16800, 17350)
    _monster(lv, "Pit10", 17500)
    lv.ground(17650, 20000)
    lv.wobblet(18100)
    climb = _zigzag(lv, 18900)
    lv.wobblet(19600, 200)
    # The galleries back over the cave.
    lv.ground(17300, 18600, top=750, bottom=600)
    lv.wobblet(17900, 750)
    lv.ground(13800, 16800, top=650, bottom=500)
    lv.platform(15300, 900)
    lv.wobblet(15300, 900)
    lv.platform(14600, 950)
    lv.wobblet(14600, 950)
    lv.ground(9900, 13300, top=750, bottom=600)
    lv.wobblet(12000, 750)
    _barrier(lv, "Zap2", 11600, 750)
    lv.platform(10900, 950)
    lv.wobblet(10900, 950)
    lv.ground(6200, 9400, top=650, bottom=500)
    _barrier(lv, "Zap3", 8900, 650)
    lv.platform(7800, 900)
    lv.wobblet(7800, 900)
    lv.ground(2800, 5700, top=750, bottom=600)
    lv.wobblet(4300, 750)
    lv.platform(3500, 950)
    lv.wobblet(3500, 950)
    lv.ground(-300, 2300, top=500, bottom=370)
    lv.wobblet(900, 500)
    out = ("p-100,-100 g-100 p1200,-350 g2300 p3100,-350 g3400 p4200,-100 g4800 p5500,-100 g5800 "
           "g6300 g7400 p8050,-350 g8050 p8700,-350 g9300 g10400 p10750,0 p11350,0 g11350 "
           "p11950,0 p12300,-350 g12800 g13100 OZap1/Shock oZap1/Shock p14000,-350 g14300 g14800 "
           "w40 p16100,-350 g16250 g16480 w40 p17800,-350 g18100 " + climb)
    back = ("p18300,750 g17900 g17400 p16600,650 g15900 p15300,900 g15300 p14600,950 g14600 "
            "p13900,650 g13900 p13200,750 g12000 g11750 OZap2/Shock oZap2/Shock g11200 p10900,950 "
            "g10900 p10000,750 g9950 p9300,650 g9150 OZap3/Shock oZap3/Shock g8500 p7800,900 "
            "g7800 p7000,650 g6300 p5600,750 g4300 p3500,950 g3500 p2200,500 g900 g-450 g1300")
    lv.route = out + back
    lv.split = out.replace("p1200,-350", "p1200,-350 g1800 g1300") + back
    return lv


def finale(L):
    """Every prop of the list on one last run: out along the works floor past a steam pipe, a
    loop over a shaft, a press, a snake before spikes, the portal, a turbo leap over a second
    shaft, a barrier, pendulums, a drone and a pendulum beside a press; down through a hatch at
    the far end and back through the undercroft, the bonus area, past spikes, a ferry and a
    snake, up its steam lift and on to the portal."""
    lv = L("Finale", left=-1100, right=20500, spawn=-1000, bg=[0.93, 0.72, 0.58, 1],
           theme="factory", seed=19, bonus_down=True)
    g = GROUND_TOP
    x0, x1 = 1800, 19000
    lv.ground(-1100, x0)
    # The undercroft under the works floor, open to two shafts, its floor broken once.
    for a, b in ((x0, 3000), (4000, 8800), (9400, 12600), (14100, x1)):
        lv.cellar(a, b, ceiling=g - 200, floor=UNDER_FLOOR)
    lv.ground(12600, 14100, bottom=g - 200)
    # The undercroft's floor goes on under the wide first shaft.
    lv.rock(3300, 3700, UNDER_FLOOR, UNDER_FLOOR - 700)
    lv.ground(x1, 20500)
    lv.thing(inst("BonusArea", "BonusArea", (x0 + x1) // 2, -700,
                  {"BoxCollider": {"size": [x1 - x0, 300]}}))
    # The works floor, outward.
    lv.thing(inst("SteamPipe", "SteamPipe1", 1500, g))
    lv.thing(inst("MovingPlatformLoop", "Loop1", 3500, g + 120, _LOOP_FROM_TOP))
    lv.wobblet(4500)
    _press(lv, "Press1", 5200)
    lv.wobblet(5800)
    _snake(lv, "Snake1", 6400)
    lv.thing(inst("Spikes", "Spikes1", 6900, g))
    lv.portal(7700)
    lv.thing(inst("TurboZone", "Turbo1", 8500, g))
    _barrier(lv, "Barrier1", 10500)
    lv.wobblet(11000)
    _pendulum(lv, "Pendulum1", 12000)
    _drone(lv, "Drone1", [(12900, -130), (13500, -130), (13200, 40)])
    lv.wobblet(13200)
    _pendulum(lv, "Pendulum2", 14500)
    _press(lv, "Press2", 15200)
    lv.wobblet(16000)
    lv.thing(inst("BonusHatch", "Hatch", 18000, g))
    lv.sign(18200, "down")
    lv.wobblet(20200)
    # The undercroft, homeward.
    lv.wobblet(17300, UNDER_FLOOR)
    lv.thing(inst("Diamond", "Diamond", 16600, UNDER_FLOOR + 60))
    lv.thing(inst("Spikes", "Spikes2", 16000, UNDER_FLOOR))
    lv.thing(inst("PingPongPlatform", "Ferry1", 13350, UNDER_FLOOR - 30, _FROM_RIGHT))
    _snake(lv, "Snake2", 11500, UNDER_FLOOR, right=True)
    lv.wobblet(10000, UNDER_FLOOR)
    lv.thing(inst("Spikes", "Spikes3", 8000, UNDER_FLOOR))
    lv.wobblet(5300, UNDER_FLOOR)
    lv.thing(inst("SteamLift", "Lift", 4400, UNDER_FLOOR, _UNDERGROUND_STEAM))
    press = {n: f"OPress{n}/Head oPress{n}/Head" for n in (1, 2)}
    first = ("g1000 OSteamPipe1/Jet oSteamPipe1/Jet p1750,-350 " + _loop_pass("Loop1", 3500, g) +
             f"g4500 g4750 {press[1]} g5800 g6000 OSnake1/Bite w20 p6650,-350 p7150,-350 ")
    far = ("p8200,-350 g8500 j9900 j10000 g10000 OBarrier1/Shock oBarrier1/Shock g11000 " +
           _pendulum_pass("Pendulum1", 12000) + "g13200 g13700 " +
           _pendulum_pass("Pendulum2", 14500) + f"g14950 {press[2]} g16000 g20200 g18000 d20 "
           # Back through the undercroft, and up.
           "g17300 p15700,-950 " + _ferry_pass("Ferry1", 13600, 13100) +
           # Up the steam lift, a breath on the roof while the snake ahead spits, and on.
           "g12000 OSnake2/Bite w20 p11100,-950 g10000 p7700,-950 g5300 g4400 w120 g4750 " +
           f"{press[1]} g5800 g6000 OSnake1/Bite w20 p6650,-350 p7150,-350 ")
    lv.route = first + far + "g7700"
    lv.split = first + "g7700 " + far + "g7700"
    return lv

# The last levels: a ground floor the player crosses outward and an upper floor (top 400, where
# the camera looks up) that leads back over it, every prop taught so far on one or the other.
GROUND_TOP = -350
UPPER = 400


def _upper(lv, x0, x1, top=UPPER):
    """A floating floor 200 thick: the player runs under it on the main ground."""
    lv.ground(x0, x1, top=top, bottom=top - 200)


def _snake(lv, name, x, top=GROUND_TOP, right=False):
    """A snake on its floor; facing right it spits toward a player coming from the right."""
    if right:
        lv.thing({"instance": "Snake", "name": name, "position": [x, top], "scale": [-1, 1, 1],
                  "overrides": {"Snake": {"venomTemplate": "VenomRight"}}})
    else:
        lv.thing(inst("Snake", name, x, top))


def steamworks(L):
    """Steam pipe and snake, each met alone first; out along the works floor past pipes,
    presses, barriers and snakes, a spring up at the far end, and back along the gantry
    above, whose break over the portal tempts an early drop."""
    lv = L("Steamworks", left=-1100, right=16200, spawn=-1000, bg=[0.93, 0.84, 0.72, 1],
           theme="factory", seed=16)
    g = GROUND_TOP
    lv.ground(-1100, 3200)
    lv.ground(3600, 16200)
    for x0, x1 in ((-700, 200), (600, 1500), (2100, 5700), (7100, 9500), (10000, 12200), (12700, 14500),
                   (15100, 16200)):
        _upper(lv, x0, x1)
    lv.platform(6400, UPPER)
    lv.platform(-200, UPPER + 300)
    lv.thing(inst("Diamond", "Diamond", -200, UPPER + 360))
    # The works floor, outward.
    lv.thing(inst("SteamPipe", "SteamPipe1", 1300, g))
    lv.thing(inst("Press", "Press1", 1950, g))
    lv.wobblet(2600)
    lv.thing(inst("Spikes", "Spikes1", 4400, g))
    lv.portal(6400)
    _snake(lv, "Snake1", 7800)
    lv.wobblet(8700)
    lv.thing(inst("ElectricBarrier", "Barrier1", 9400, g))
    lv.thing(inst("SteamPipe", "SteamPipe2", 10500, g))
    lv.thing(inst("Press", "Press2", 11200, g))
    lv.thing(inst("ElectricBarrier", "Barrier2", 12700, g, {"Electricity": {"inv": True}}))
    _snake(lv, "Snake2", 13300)
    lv.wobblet(14200)
    lv.thing(inst("Spring", "Spring1", 14800, g + 55))
    # The gantry, homeward.
    lv.wobblet(15700, UPPER)
    _snake(lv, "Snake3", 13600, UPPER, right=True)
    lv.wobblet(12900, UPPER)
    lv.thing(inst("Spikes", "Spikes2", 11400, UPPER))
    lv.thing(inst("Press", "Press3", 8300, UPPER))
    lv.wobblet(7400, UPPER)
    lv.thing(inst("ElectricBarrier", "Barrier3", 4000, UPPER))
    lv.thing(inst("Spikes", "Spikes3", 3000, UPPER))
    lv.wobblet(-400, UPPER)
    first = ("g850 OSteamPipe1/Jet oSteamPipe1/Jet p1550,-350 OPress1/Head oPress1/Head "
             "g2350 g2600 p3900,-350 p4700,-350 ")
    far = ("p6900,-350 g7400 OSnake1/Bite w20 p8200,-350 g8700 g8900 OBarrier1/Shock "
           "oBarrier1/Shock g9800 g10000 OSteamPipe2/Jet oSteamPipe2/Jet p10750,-350 g10600 "
           "OPress2/Head oPress2/Head g11600 g12200 OBarrier2/Shock oBarrier2/Shock g12900 "
           "OSnake2/Bite w20 p13700,-350 g14200 g14800 g15400 g15700 "
           # Back along the gantry, and down at its far end for the last of the works floor.
           "p14300,400 g14100 OSnake3/Bite w20 p13200,400 g12900 p12000,400 p11100,400 "
           "p9300,400 g8800 OPress3/Head "
           "oPress3/Head g7800 g7400 p6400,400 p5500,400 g4500 OBarrier3/Shock oBarrier3/Shock "
           "g3700 p2700,400 p1400,400 p0,400 g-400 g400 g850 OSteamPipe1/Jet oSteamPipe1/Jet "
           "p1550,-350 OPress1/Head oPress1/Head g2350 p3900,-350 p4700,-350 ")
    lv.route = first + far + "g6400"
    lv.split = first + "g6400 " + far + "g6400"
    return lv


def _drone(lv, name, points, loop=True, speed=1.4):
    """A drone patrolling the level points given (a loop, or back and forth along them)."""
    path = name + "Path"
    lv.thing({"name": path,
              "components": [{"type": "MovementPath", "PathType": 1 if loop else 0,
                              "PathSequence": [f"P{i}" for i in range(len(points))]}],
              "children": [{"name": f"P{i}", "position": list(pt)} for i, pt in enumerate(points)]})
    lv.thing(inst("DronePatrol", name, *points[0],
                  {"FollowPath": {"MyPath": "../" + path, "Speed": speed}}))


def portals(L):
    """Drones met alone over flat ground first: under them is safe, a jump is not. Out past
    monster pits, a warp over a chasm and a drone guarding a gap, a lift up at the far end,
    and back along the heights, where a second pair of pads skips the sky over the portal."""
    lv = L("Portals", left=-1100, right=19600, spawn=-1000, bg=[0.78, 0.86, 0.98, 1],
           theme="mountains", seed=17)
    g = GROUND_TOP
    for x0, x1 in ((-1100, 1250), (1550, 4400), (5600, 8050), (8350, 11300), (11700, 13150),
                   (13450, 16350), (16650, 19600)):
        lv.ground(x0, x1)
    for x0, x1 in ((-700, 2200), (2800, 5400), (7600, 11200), (11800, 17700),
                   (18300, 19600)):
        _upper(lv, x0, x1)
    # A peak over the ridge, reached by a second lift.
    lv.ground(15780, 16700, top=UPPER + 400, bottom=UPPER + 250)
    # The heights of the mountain, outward.
    lv.thing(inst("MonsterPit", "Pit1", 1400, g))
    lv.wobblet(1900)
    _drone(lv, "Drone1", [(2200, -130), (2800, -130), (2500, 40)])
    lv.wobblet(2500)
    _pads(lv, "PadA", "PadB", 4200, g + 50, 5800, g + 50)
    lv.thing(inst("Spinner", "Spinner1", 5000, 100))
    lv.portal(7000)
    lv.thing(inst("MonsterPit", "Pit2", 8200, g))
    lv.wobblet(9000)
    _drone(lv, "Drone2", [(11500, -150), (11500, 350)], loop=False)
    lv.thing(inst("MonsterPit", "Pit3", 13300, g))
    lv.wobblet(14500)
    lv.thing(inst("MonsterPit", "Pit4", 16500, g))
    lv.wobblet(17300)
    lv.thing(inst("MovingPlatformLift", "Lift", 18000, g - 30))
    # The ridge, homeward.
    lv.wobblet(19200, UPPER)
    lv.thing(inst("MovingPlatformLift", "Lift2", 15650, UPPER - 30))
    lv.wobblet(16500, UPPER + 400)
    lv.thing(inst("Spikes", "Spikes1", 15100, UPPER))
    _drone(lv, "Drone3", [(13400, 580), (14400, 580), (13900, 700)])
    lv.wobblet(13000, UPPER)
    lv.wobblet(10000, UPPER)
    lv.thing(inst("Spikes", "Spikes2", 9500, UPPER))
    _pads(lv, "PadC", "PadD", 7800, UPPER + 50, 5200, UPPER + 50)
    lv.thing(inst("Spinner", "Spinner2", 9000, 900))
    lv.wobblet(3500, UPPER)
    _drone(lv, "Drone4", [(300, 580), (1300, 580), (800, 700)])
    lv.wobblet(-400, UPPER)
    first = "p1800,-350 g2500 g4200 w40 g6000 "
    far = ("p7500,-350 p8600,-350 g9000 g10800 aDrone2,y350 p12000,-350 p13700,-350 g14500 "
           "p16800,-350 g17300 g17850 aLift/Platform,y-340 g18000 fLift/Platform,y70 "
           "p18600,400 g19200 "
           # Back along the ridge, up to the peak and down, and through the pads.
           "p17500,400 g15900 aLift2/Platform,y410 g15650 fLift2/Platform,y820 g16500 g15650 "
           "aLift2/Platform,y380 p14800,400 g13000 p11000,400 g10000 p9200,400 g7800 w40 g4900 "
           "p2000,400 g-400 g-850 "
           "p1800,-350 g2500 g4200 w40 g6000 ")
    lv.route = first + far + "g7000"
    lv.split = first + "g7000 " + far + "g7000"
    return lv


def _pendulum(lv, name, x, pivot=80):
    lv.thing(inst("Pendulum", name, x, pivot))


def _pendulum_pass(name, x, wait=75):
    """Moves that wait beside a pendulum until its ball swings away, then run past it soon
    enough for the chain behind to clear it too."""
    return f"g{x - 450} a{name}/Arm/Ball,x{x - 265} w{wait} g{x + 450} "


def _ferry_pass(name, x0, x1):
    """Moves that ride a ping-pong platform swinging between x0 and x1, from x0's side."""
    d = 1 if x1 > x0 else -1
    return f"g{x0 - 200 * d} a{name}/Platform,x{x0} g{x0} f{name}/Platform,x{x1} g{x1 + 300 * d} "


UNDER_FLOOR = -950
# A ping-pong platform that sets out from the right end of its swing.
_FROM_RIGHT = {"Platform:BounceMovement1": {"pos": [250, 0, 0], "pos2": [-250, 0, 0]}}


def undercroft(L):
    """The pendulum and the ping-pong platform each taught alone over safe ground. Out along
    the cave floor past swinging pendulums, over shafts into the undercroft, a turbo leap
    and spikes; down through a hatch at the far end and back through the undercroft, the
    bonus area, whose steam lift rises near the start for the last stretch to the portal."""
    lv = L("Undercroft", left=-1100, right=19500, spawn=-1000, bg=[0.17, 0.14, 0.22, 1],
           theme="cave", seed=18, bonus_down=True)
    g = GROUND_TOP
    x0, x1 = 1800, 18800
    lv.ground(-1100, x0)
    # The undercroft under the cave floor, open to two shafts, its floor broken once.
    for a, b in ((x0, 3000), (3700, 6000), (6600, 12100), (13600, x1)):
        lv.cellar(a, b, ceiling=g - 200, floor=UNDER_FLOOR)
    lv.ground(12100, 13600, bottom=g - 200)
    lv.ground(x1, 19500)
    lv.thing(inst("BonusArea", "BonusArea", (x0 + x1) // 2, -700,
                  {"BoxCollider": {"size": [x1 - x0, 300]}}))
    # The cave floor, outward.
    _pendulum(lv, "Pendulum1", 1700)
    lv.thing(inst("PingPongPlatform", "Ferry1", 3350, g - 30, _FROM_RIGHT))
    lv.wobblet(4300)
    lv.thing(inst("TurboZone", "Turbo1", 5700, g))
    lv.portal(7800)
    _pendulum(lv, "Pendulum2", 9000)
    _pendulum(lv, "Pendulum3", 9800)
    lv.wobblet(10800)
    lv.thing(inst("Spikes", "Spikes1", 11600, g))
    _pendulum(lv, "Pendulum4", 13000)
    lv.wobblet(14000)
    lv.thing(inst("Spikes", "Spikes2", 15000, g))
    lv.wobblet(16000)
    _pendulum(lv, "Pendulum5", 17000)
    lv.thing(inst("BonusHatch", "Hatch", 18000, g))
    lv.sign(18200, "down")
    lv.wobblet(19000)
    # The undercroft, homeward.
    lv.wobblet(17300, UNDER_FLOOR)
    lv.thing(inst("Diamond", "Diamond", 16600, UNDER_FLOOR + 60))
    lv.thing(inst("Spikes", "Spikes3", 16000, UNDER_FLOOR))
    lv.thing(inst("Spikes", "Spikes4", 14500, UNDER_FLOOR))
    lv.thing(inst("PingPongPlatform", "Ferry2", 12850, UNDER_FLOOR - 30, _FROM_RIGHT))
    lv.wobblet(11500, UNDER_FLOOR)
    lv.thing(inst("Spikes", "Spikes5", 10000, UNDER_FLOOR))
    lv.wobblet(5000, UNDER_FLOOR)
    lv.wobblet(3000, UNDER_FLOOR)
    lv.thing(inst("SteamLift", "Lift", 4200, UNDER_FLOOR, _UNDERGROUND_STEAM))
    first = (_pendulum_pass("Pendulum1", 1700) + _ferry_pass("Ferry1", 3100, 3600) +
             "g4300 g5700 j7200 ")
    # A hop first: the turbo's push lasts until the next jump from the ground.
    far = ("j7100 p8300,-350 " + _pendulum_pass("Pendulum2", 9000) + _pendulum_pass("Pendulum3", 9800) +
           "g10800 p11900,-350 " + _pendulum_pass("Pendulum4", 13000) + "g14000 p15300,-350 g16000 " +
           _pendulum_pass("Pendulum5", 17000) + "g19000 g18000 d20 "
           # Back through the undercroft, and up.
           "g17300 p15700,-950 p14200,-950 " + _ferry_pass("Ferry2", 13100, 12600) +
           "g11500 p9700,-950 g5000 g3000 g4200 w30 g5700 j7200 ")
    lv.route = first + far + "g7800"
    lv.split = first + "g7800 " + far + "g7800"
    return lv


def _loop_pass(name, x, top=GROUND_TOP):
    """Moves that ride a looping platform rooted at x over a chasm, boarding at its low left
    corner and leaving at its low right corner."""
    y = top + 120
    return (f"g{x - 550} a{name}/Platform,y{y + 320} a{name}/Platform,x{x - 240} "
            f"a{name}/Platform,y{y + 5} p{x - 150},{y + 30} f{name}/Platform,x{x + 240} "
            f"p{x + 600},{top} ")


# A looping platform that sets out from the top of its far side.
_LOOP_FROM_TOP = {"MovementPath": {"PathSequence": ["P3", "P0", "P1", "P2"]}}


def gauntlet(L):
    """Every hazard and mover so far, combined: the looping platform met alone over a chasm,
    then pendulums beside presses, a snake before spikes, presses out of step under a break
    in the gantry, a second loop and a spring up at the far end; the gantry back has a snake,
    a loop of its own across a break, presses and a barrier, a break over the portal and a
    hole down beside it."""
    lv = L("Gauntlet", left=-1100, right=15000, spawn=-1000, bg=[0.86, 0.8, 0.95, 1],
           theme="factory", seed=20)
    g = GROUND_TOP
    for x0, x1 in ((-1100, 3300), (4300, 11500), (12500, 15000)):
        lv.ground(x0, x1)
    for x0, x1 in ((-300, 2000), (2500, 4300), (4700, 5500), (7000, 9900), (11100, 13500),
                   (14100, 15000)):
        _upper(lv, x0, x1)
    lv.platform(6250, UPPER)
    lv.thing(inst("Diamond", "Diamond", 800, UPPER + 60))
    # The works floor, outward.
    _pendulum(lv, "Pendulum1", 1600)
    _press(lv, "Press1", 2300)
    lv.wobblet(2900)
    lv.thing(inst("MovingPlatformLoop", "Loop1", 3800, g + 120, _LOOP_FROM_TOP))
    lv.wobblet(4800)
    lv.portal(6000)
    _snake(lv, "Snake1", 7000)
    lv.thing(inst("Spikes", "Spikes1", 7500, g))
    lv.wobblet(8000)
    _pendulum(lv, "Pendulum2", 8700)
    _press(lv, "Press2", 10200)
    _press(lv, "Press3", 10700, rising=True)
    lv.wobblet(11000)
    lv.thing(inst("MovingPlatformLoop", "Loop2", 12000, g + 120))
    lv.wobblet(13000)
    lv.thing(inst("Spring", "Spring1", 13800, g + 55))
    # The gantry, homeward.
    lv.wobblet(14700, UPPER)
    _snake(lv, "Snake2", 12800, UPPER, right=True)
    lv.wobblet(12000, UPPER)
    lv.thing(inst("MovingPlatformLoop", "Loop3", 10500, UPPER - 30))
    _press(lv, "Press4", 8500, UPPER)
    lv.wobblet(8000, UPPER)
    lv.thing(inst("Spikes", "Spikes2", 7600, UPPER))
    lv.thing(inst("ElectricBarrier", "Barrier1", 5250, UPPER))
    _press(lv, "Press5", 3600, UPPER)
    lv.wobblet(3000, UPPER)
    lv.wobblet(1200, UPPER)
    press = {n: f"OPress{n}/Head oPress{n}/Head" for n in range(1, 6)}
    first = (_pendulum_pass("Pendulum1", 1600) + f"{press[1]} g2900 " +
             _loop_pass("Loop1", 3800, g) + "g4800 ")
    far = ("p6500,-350 g6600 OSnake1/Bite w20 p7250,-350 p7800,-350 g8000 " +
           _pendulum_pass("Pendulum2", 8700) + f"g9750 {press[2]} g10450 {press[3]} g11000 " +
           _loop_pass("Loop2", 12000, g) + "g13000 g13800 g14400 g14700 "
           # Back along the gantry, across its loop, and down at its far end.
           "p13400,400 g13300 OSnake2/Bite w20 p12400,400 g12000 g11200 aLoop3/Platform,y375 "
           "aLoop3/Platform,x10740 p10800,400 fLoop3/Platform,x10260 p9600,400 "
           f"g9000 {press[4]} g8000 p7300,400 p6250,400 p5400,400 g5450 OBarrier1/Shock "
           f"oBarrier1/Shock p4100,400 g3850 {press[5]} g3000 p1900,400 g1200 "
           f"p2700,400 g3350 {press[5]} g4500 ")
    lv.route = first + far + "g6000"
    lv.split = first + "g6000 " + far + "g6000"
    return lv


_MAKERS = {"Level01": level01, "Hop": hop, "Level02": level02, "Chain": chain, "Level03": level03,
           "Prickles": prickles, "Cellar": cellar, "Lift": lift,
           "Boing": boing, "Overpass": overpass, "Warp": warp, "Zap": zap, "Crush": crush,
           "Dash": dash, "Lurker": lurker, "Steamworks": steamworks, "Portals": portals,
           "Undercroft": undercroft, "Gauntlet": gauntlet,
           "Finale": finale}


def describe(L, name):
    return _MAKERS[name](L)
