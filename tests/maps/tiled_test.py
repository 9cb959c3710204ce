"""The map reader and the choice make-levels makes between a map and a level file
(tools/tiled.py), on copies of the shipped maps and content in a temporary folder."""
import copy
import json
import os
import random
import runpy
import shutil
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import levels  # noqa: E402
import tiled  # noqa: E402

MAKE_LEVELS = runpy.run_path(os.path.join(ROOT, "tools", "make-levels"))
Level = MAKE_LEVELS["Level"]


class Sandbox(unittest.TestCase):
    """A copy of content/ and maps/ that tools/tiled.py reads and writes instead of the real
    ones."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="tumbix-maps-test-")
        self.saved = (tiled.CONTENT, tiled.MAPS, tiled.TILESETS)
        tiled.CONTENT = os.path.join(self.dir, "content")
        tiled.MAPS = os.path.join(self.dir, "maps")
        tiled.TILESETS = os.path.join(tiled.MAPS, "tilesets")
        shutil.copytree(os.path.join(ROOT, "content"), tiled.CONTENT)
        shutil.copytree(os.path.join(ROOT, "maps"), tiled.MAPS)
        self.tilesets = tiled.Tilesets(levels.THEMES)

    def tearDown(self):
        tiled.CONTENT, tiled.MAPS, tiled.TILESETS = self.saved
        shutil.rmtree(self.dir)

    def map(self, name):
        with open(os.path.join(tiled.MAPS, name + ".tmj")) as f:
            return json.load(f)

    def save(self, name, m):
        path = os.path.join(tiled.MAPS, name + ".tmj")
        with open(path, "w") as f:
            f.write(m if isinstance(m, str) else json.dumps(m))
        return path

    def read(self, name):
        return tiled.read_map(os.path.join(tiled.MAPS, name + ".tmj"), self.tilesets, Level,
                              levels.THEMES)[0]

    def level_file(self, name):
        with open(os.path.join(tiled.CONTENT, "levels", name + ".json")) as f:
            return json.load(f)

    def hand_built(self):
        """A level made by hand (its map holds every object): a shipped level's file under a
        name of its own, without a description, and the map make-levels gives it."""
        name = "HandMade"
        level = self.level_file("Finale")
        level["template"]["name"] = name
        with open(os.path.join(tiled.CONTENT, "levels", name + ".json"), "w") as f:
            json.dump(level, f)
        tiled.Maker(Level, levels.THEMES).from_map(name)
        m = self.map(name)
        self.assertIn({"name": "drawScenery", "type": "bool", "value": False}, m["properties"])
        return name


def objects(m, kind=None, name=None):
    return [o for la in m["layers"] if la["name"] != tiled.SCENERY for o in la["objects"]
            if (kind is None or o["type"] == kind) and (name is None or o["name"] == name)]


def child(level, name):
    return next(c for c in level["template"]["children"] if c.get("name") == name)


class BrokenMaps(Sandbox):
    """Each broken map names the map, the layer and the object at fault, and writes nothing."""

    def test_errors_name_the_map_layer_and_object(self):
        def set_type(kind):
            def edit(m):
                objects(m, name="PadA")[0]["type"] = kind
            return edit

        def add_prop(name, kind, value):
            def edit(m):
                o = objects(m, "Wobblet")[0] if name == "colour" else objects(m, name="PadA")[0]
                o.setdefault("properties", []).append({"name": name, "type": kind,
                                                       "value": value})
            return edit

        def turn(m):
            objects(m, name="PadB")[0]["rotation"] = 30

        def ground_as_point(m):
            g = objects(m, "Ground")[1]
            g.update(point=True, width=0, height=0)

        def second_portal(m):
            portal = objects(m, "Portal")[0]
            layer = next(la for la in m["layers"] if portal in la.get("objects", []))
            layer["objects"].append(dict(portal, id=900))

        def no_spawn(m):
            for la in m["layers"]:
                la["objects"] = [o for la2 in [la] for o in la2["objects"] if o["type"] != "Spawn"]

        def spawn_outside(m):
            objects(m, "Spawn")[0]["x"] = 99999

        def unknown_tile(m):
            objects(m, "Wobblet")[0].update(gid=4000, type="")

        def painted(m):
            m["layers"].append({"id": 99, "name": "Tile Layer 1", "type": "tilelayer",
                                "chunks": [{"x": 0, "y": 0, "width": 1, "height": 1,
                                            "data": [3]}]})

        def theme(m):
            next(p for p in m["properties"] if p["name"] == "theme")["value"] = "lava"

        def far(m):
            objects(m, "Ground")[1]["width"] = 1e9

        def outside(m):
            objects(m, name="PadA")[0]["type"] = "../scenes/Menu"

        # The messages name the objects by their ids in the map as it stands.
        good = self.map("Warp")
        pad_a, pad_b = (objects(good, name=n)[0]["id"] for n in ("PadA", "PadB"))
        wobblet = objects(good, "Wobblet")[0]["id"]
        ground = objects(good, "Ground")[1]["id"]
        spawn = objects(good, "Spawn")[0]["id"]
        cases = [
            (set_type("Telepad"), f'layer "Props": object {pad_a} "PadA": no template "Telepad"'),
            (add_prop("Telport.tp2", "string", "../PadB"),
             f'layer "Props": object {pad_a} "PadA": property "Telport.tp2": template TeleportPad '
             'has no Telport'),
            (add_prop("Teleport.active", "string", "[true"),
             f'layer "Props": object {pad_a} "PadA": property "Teleport.active": not JSON'),
            (add_prop("colour", "string", "pink"),
             f'layer "Creatures": object {wobblet} "": a Wobblet (its colour and flight to the '
             'portal are set by make-levels) has no property "colour"'),
            (turn, f'layer "Props": object {pad_b} "PadB": turned by 30 degrees'),
            (ground_as_point, f'layer "Ground": object {ground} "": a Ground is a rectangle'),
            (second_portal, 'layer "Level": object 900 "Portal": a second "Portal"'),
            (no_spawn, 'maps/Warp.tmj: no "Spawn" object'),
            (spawn_outside, f'layer "Level": object {spawn} "Spawn": the spawn point is outside'),
            (unknown_tile, f'layer "Creatures": object {wobblet} "": no tile 4000'),
            (painted, 'layer "Tile Layer 1": painted tiles make nothing in a level'),
            (theme, 'map property "theme": no theme "lava"'),
            (far, f'layer "Ground": object {ground} "": width is 1000000000.0, beyond the 100000 '
                  'units'),
            (outside, f'layer "Props": object {pad_a} "PadA": no template "../scenes/Menu"'),
            (add_prop("Teleport.active", "string", "[NaN]"),
             'property "Teleport.active": not JSON: NaN is no number a level file can hold'),
        ]
        for edit, message in cases:
            with self.subTest(message=message):
                m = copy.deepcopy(good)
                edit(m)
                self.save("Warp", m)
                with self.assertRaises(tiled.MapError) as e:
                    self.read("Warp")
                self.assertIn(message, str(e.exception))
                self.assertTrue(str(e.exception).startswith(tiled.MAPS + "/Warp.tmj"),
                                str(e.exception))

    def test_a_syntax_error_gives_its_line(self):
        text = json.dumps(self.map("Warp"), indent=1)
        self.save("Warp", text.replace('"type": "map"', '"type" "map"'))
        with self.assertRaises(tiled.MapError) as e:
            self.read("Warp")
        self.assertRegex(str(e.exception), r"Warp\.tmj: line \d+: ")


class LoaderErrors(Sandbox):
    """The game's own errors about a level made from a map name the map's object instead."""

    def test_a_level_file_place_becomes_a_map_object(self):
        warp, portals = self.read("Warp"), self.read("Portals")

        def index(level, name):
            return next(i for i, c in enumerate(level["template"]["children"])
                        if c.get("name") == name)

        m, p = self.map("Warp"), self.map("Portals")
        pad = objects(m, name="PadA")[0]["id"]
        w1 = objects(m, "Wobblet")[0]["id"]
        drone = objects(p, name="Drone1")[0]["id"]
        cases = [
            (f"error: levels/Warp.json: /template/children/{index(warp, 'PadA')}/overrides/"
             'Teleport/tp3: Teleport has no field "tp3"',
             f'maps/Warp.tmj: layer "Props": object {pad} "PadA": overrides/Teleport/tp3: '
             'Teleport has no field "tp3"'),
            (f"levels/Warp.json: /template/children/{index(warp, 'W1')}: bad",
             f'maps/Warp.tmj: layer "Creatures": object {w1} "": bad'),
            (f"levels/Portals.json: /template/children/{index(portals, 'Drone1')}/overrides: x",
             f'maps/Portals.tmj: layer "Props": object {drone} "Drone1": overrides: x'),
            # What make-levels draws itself, and files without a map, stay as they are.
            ("levels/Warp.json: /template/children/0/children/3: bad",) * 2,
            ("levels/Nowhere.json: /template/children/0: bad",) * 2,
        ]
        for line, expected in cases:
            with self.subTest(line=line):
                told = tiled.explain(line, self.tilesets, Level, levels.THEMES)
                self.assertEqual(told.replace(tiled.MAPS, "maps"), expected)


class HostileMaps(Sandbox):
    """Any map, however mangled, gives a MapError or a level, never another failure."""

    def test_seeded_mutations(self):
        rnd = random.Random(7)
        values = [None, True, 0, -1, 1.5, 1e300, float("inf"), float("nan"), "", "x", "[1,",
                  "[NaN]", "{}", [], {}, [1, 2], {"a": 1}, "../../x"]
        originals = {n: self.map(n) for n in ("Warp", "Portals", "Cellar", "Level03")}

        def places(v, path=()):
            yield path
            items = v.items() if isinstance(v, dict) else enumerate(v) \
                if isinstance(v, list) else ()
            for k, x in items:
                yield from places(x, path + (k,))

        for _ in range(300):
            name = rnd.choice(sorted(originals))
            m = copy.deepcopy(originals[name])
            for _ in range(rnd.randint(1, 3)):
                path = rnd.choice(list(places(m))[1:])
                parent = m
                for k in path[:-1]:
                    parent = parent[k]
                if rnd.random() < 0.7:
                    parent[path[-1]] = rnd.choice(values)
                else:
                    del parent[path[-1]]
            self.save(name, json.dumps(m))
            try:
                self.read(name)
            except tiled.MapError:
                pass


class EditsInTiled(Sandbox):
    """What a change made in Tiled does to the level the map makes."""

    def test_moved_added_and_resized_objects(self):
        m = self.map("Lift")
        w = objects(m, "Wobblet")[1]
        w["y"] -= 100  # up by 100 in the level
        pit = objects(m, name="Pit")[0]
        pit["width"] = 640
        spikes_gid = objects(self.map("Prickles"), name="Spikes1")[0]["gid"]
        m["layers"][-1]["objects"].append({"gid": spikes_gid, "id": m["nextobjectid"],
                                           "name": "Spikes9", "type": "", "x": 3500, "y": 350,
                                           "width": 200, "height": 100, "rotation": 0,
                                           "visible": True})
        self.save("Lift", m)
        before, after = self.level_file("Lift"), self.read("Lift")
        self.assertEqual(child(after, "W2")["position"][1],
                         child(before, "W2")["position"][1] + 100)
        self.assertEqual(child(after, "Pit")["overrides"], {"BoxCollider": {"size": [640, 400]}})
        self.assertEqual(child(after, "Spikes9"),
                         {"instance": "Spikes", "name": "Spikes9", "position": [3500, -350]})
        # Everything else stays as it was.
        for c in before["template"]["children"]:
            if c.get("name") not in ("W2", "Pit"):
                self.assertIn(c, after["template"]["children"])

    def test_a_placed_map_keeps_every_object_in_its_order(self):
        name = self.hand_built()
        before = self.level_file(name)
        after = self.read(name)
        self.assertEqual([c.get("name") for c in after["template"]["children"]],
                         [c.get("name") for c in before["template"]["children"]])
        path = objects(self.map(name), "Path")[0]
        self.assertIn("polygon", path)  # a loop
        self.assertIsNone(tiled.first_difference(after, before))


class MapOrFile(Sandbox):
    """make-levels takes whichever of a hand-built level's map and file changed, refuses when
    both did, and never writes over a described level's map changed in Tiled."""

    def maker(self):
        return tiled.Maker(Level, levels.THEMES)


    def test_the_changed_side_wins(self):
        name = self.hand_built()
        m = self.map(name)
        objects(m, "Wobblet")[0]["x"] += 50
        self.save(name, m)
        self.maker().from_map(name)
        self.assertEqual(child(self.level_file(name), "W1")["position"][0],
                         objects(m, "Wobblet")[0]["x"])

        level = self.level_file(name)
        child(level, "W2")["position"][0] += 70
        with open(os.path.join(tiled.CONTENT, "levels", name + ".json"), "w") as f:
            json.dump(level, f)
        self.maker().from_map(name)
        self.assertEqual(objects(self.map(name), name="W2")[0]["x"],
                         child(level, "W2")["position"][0])

    def test_both_changed_is_refused_and_loses_neither(self):
        name = self.hand_built()
        m = self.map(name)
        objects(m, "Wobblet")[0]["x"] += 50
        map_text = json.dumps(m)
        self.save(name, map_text)
        level = self.level_file(name)
        child(level, "W2")["position"][0] += 70
        file_text = json.dumps(level)
        with open(os.path.join(tiled.CONTENT, "levels", name + ".json"), "w") as f:
            f.write(file_text)
        maker = self.maker()
        maker.from_map(name)
        self.assertEqual(len(maker.errors), 1)
        self.assertIn("were both changed", maker.errors[0])
        with open(os.path.join(tiled.MAPS, name + ".tmj")) as f:
            self.assertEqual(f.read(), map_text)
        with open(os.path.join(tiled.CONTENT, "levels", name + ".json")) as f:
            self.assertEqual(f.read(), file_text)

    def test_a_removed_level_is_not_made_again_from_its_map(self):
        os.remove(os.path.join(tiled.CONTENT, "levels", "Level02.json"))
        maker = self.maker()
        maker.from_map("Level02", listed=False)
        self.assertIn("so the map makes nothing", maker.warnings[0])
        self.assertFalse(os.path.exists(os.path.join(tiled.CONTENT, "levels", "Level02.json")))
        # A copy under a new name is a new level.
        shutil.copy(os.path.join(tiled.MAPS, "Level02.tmj"), os.path.join(tiled.MAPS, "New.tmj"))
        self.maker().from_map("New", listed=False)
        self.assertEqual(self.level_file("New")["template"]["name"], "New")

    def test_a_changed_description_writes_its_map_again(self):
        def describe(L, name):
            lv = levels.describe(L, name)
            lv.wobblet(600)
            return lv

        maker = self.maker()
        self.assertIsNotNone(maker.described(describe, "Hop"))
        self.assertEqual(maker.errors, [])
        self.assertEqual(len(objects(self.map("Hop"), "Wobblet")), 6)
        self.assertEqual(len(self.level_file("Hop")["template"]["components"][0]["minions"]), 6)
        # Written again, the map counts as unchanged: the next run takes the description again.
        self.assertIsNotNone(self.maker().described(levels.describe, "Hop"))

    def test_a_save_in_tiled_that_changes_nothing_counts_as_no_change(self):
        # Tiled writes keys and properties in its own order and may add editor settings.
        m = self.map("Warp")
        for o in objects(m):
            if "properties" in o:
                o["properties"] = list(reversed(o["properties"]))
        m["editorsettings"] = {"export": {"format": "json"}}
        self.save("Warp", json.dumps(dict(reversed(list(m.items())))))
        maker = self.maker()
        maker.described(levels.describe, "Warp")
        self.assertEqual((maker.warnings, maker.errors), ([], []))

    def test_a_described_levels_map_changed_in_tiled_is_played_and_kept(self):
        m = self.map("Hop")
        objects(m, "Wobblet")[0]["x"] += 50
        self.save("Hop", json.dumps(m))
        maker = self.maker()
        self.assertIsNotNone(maker.described(levels.describe, "Hop"))
        self.assertIn("was changed in Tiled, so the level is made from it", maker.warnings[0])
        self.assertEqual(objects(self.map("Hop"), "Wobblet")[0]["x"],
                         objects(m, "Wobblet")[0]["x"])
        self.assertEqual(child(self.level_file("Hop"), "W1")["position"][0],
                         objects(m, "Wobblet")[0]["x"])
        # Until the description or the map goes, the round trip fails.
        failures = maker.check(["Hop"], levels.describe, {"Hop"})
        self.assertIn("makes a level other than its description", failures[0])


if __name__ == "__main__":
    unittest.main()
