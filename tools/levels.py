"""The hand-built levels that tools/make-levels writes, with the routes its replays follow.

A route is a list of tumbix_levelbot moves (tools/levelbot/levelbot.cpp): gX run to x, sX walk,
pX,TOP jump to land at x on a surface whose top is TOP, wN wait, dN hold down. `route` delivers
every creature at once; `split` completes the level in more than one delivery.
Heights: the main ground's top is -350; a jump rises 400; a full-speed jump spans about 740.
"""

# Backdrop themes: repeated far layers, clouds and the decoration scattered on the grass.
_BUSH = {"sprite": "sprites/bush.svg", "size": [160, 96], "lift": 38}
_THEME_DECOR = [_BUSH]
THEMES = {
    "meadow": {
        "layers": [{"name": "Hills", "sprite": "sprites/hills.svg", "size": [1600, 600], "y": -260,
                    "order": -30, "step": 1500}],
        "cloud": "sprites/cloud.svg", "cloudHeights": [300, 360, 420], "decor": _THEME_DECOR,
    },
}

ORDER = ["Hop", "Chain"]

# Split routes for the levels made by hand elsewhere (their full routes are in their replays).
EXTRA_ROUTES = {
    "Level01": "g300 p1100,-350 g1500 g700 g1500",
    "Level02": "p250,-140 g250 p650,75 g650 p1050,400 g1050 g1250 w40 p2100,-350 g2700 g1800 g2700",
    "Level03": "p-950,-110, g-960 p-700,140, g-700 p-1000,390, g-1000 p-720,640, g-720 p-470,890, "
               "g-470 s60 g150 s500 g50 g850 p500,-700, g400 p950,-350 p1700,-350 g1900 g1400 g1900",
}


def hop(L):
    lv = L("Hop", left=-1100, right=3300, spawn=-800, bg=[0.62, 0.86, 0.96, 1], seed=2)
    lv.ground(-1100, 600)
    lv.ground(0, 400, top=-200)
    lv.ground(900, 3300)
    lv.ground(1500, 1900, top=-150)
    lv.platform(2400, -100)
    lv.wobblet(200, -200)
    lv.wobblet(1150)
    lv.wobblet(2400, -100)
    lv.portal(2950)
    lv.route = "p200,-200 g380 p1100,-350 g1150 p1700,-150 g1880 p2400,-100 g2950"
    lv.split = "p200,-200 g380 p1100,-350 g1150 p1700,-150 g2950 p2400,-100 g2950"
    return lv


def chain(L):
    lv = L("Chain", left=-1100, right=3900, spawn=-800, bg=[0.98, 0.9, 0.68, 1], seed=3)
    lv.ground(-1100, 3900)
    lv.platform(3450, -150)
    lv.wobblet(-300)
    lv.wobblet(400)
    lv.wobblet(2300)
    lv.wobblet(2900)
    lv.wobblet(3450, -150)
    lv.portal(1400)
    # Over the portal in one leap to keep the first two in the chain.
    lv.route = "g700 p1800,-350 g3000 p3450,-150 g1400"
    lv.split = "g1400 g3000 p3450,-150 g1400"
    return lv


_MAKERS = {"Hop": hop, "Chain": chain}


def describe(L, name):
    return _MAKERS[name](L)
