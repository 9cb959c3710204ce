"""Levels as Tiled maps: maps/NAME.tmj beside the tile sets of maps/tilesets/.

A map holds a level in two ways. A drawn map (map property "drawScenery" true) holds the parts
that tools/levels.py describes: ground, rock and cellar rectangles, platforms, signs, template
instances, creatures, the portal, the spawn point and the level's bounds; make-levels draws the
rest around them (backdrop, ground edges, end walls, decoration, the kill zone under the level).
A placed map (false) holds every object of a level made by hand, as it stands in its file.

Map coordinates are level units with y turned over: the level point (x, y) is at (x, -y) in the
map. Each object's type is what it becomes: a template name, or one of the parts in PARTS.
Objects are read in the order of their ids, which is the order they take in the level, so an
object added in Tiled comes last. The layer "Scenery" shows the level's ground and decoration
tiles as make-levels draws them; it is locked, read by nothing and drawn again on each run.
"""
import base64
import hashlib
import json
import math
import os
import re
import shutil
import subprocess
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
MAPS = os.path.join(ROOT, "maps")
TILESETS = os.path.join(MAPS, "tilesets")
GRID = 50
SCENERY = "Scenery"
BOUNDS = "Bounds"
# The parts of a drawn map, each a method of make-levels' Level.
PARTS = ("Ground", "Rock", "Cellar", "Platform", "Sign", "Wobblet", "Portal")
# Templates that are no level prop: the player, the game data, touch controls and effects.
NOT_PLACEABLE = {"GameData", "Joystick", "JumpButton", "MenuSpark", "Player", "Spark", "Venom",
                 "VenomRight"}
# Level units per pixel of a tile image: the pictures are for finding one's way, not for print.
PICTURE_SCALE = 2
# A jump's sign stands this far above its ground, a Wobblet and the portal's centre as far.
SIGN_LIFT, WOBBLET_LIFT, PORTAL_LIFT = 58, 45, 135
PLATFORM_LIFT = -24
BOUNDS_TOP = 1000
# How far from the origin a map's objects may lie and how large they may be: a thousand world
# units, several times the widest level, so that a slip of the keyboard cannot ask for
# endless tiles.
REACH = 100000


class MapError(Exception):
    """A map that does not make a level: the message names the map, the layer and the object."""


def num(v):
    """A map coordinate as the level file writes it: whole numbers without a fraction."""
    v = round(float(v), 6)
    return int(v) if v == int(v) else v


# Custom properties. Texts, numbers and truth values keep their Tiled types; lists, objects and
# null are JSON in a text, and a text that would read as JSON is quoted.
def prop(name, value):
    if isinstance(value, bool):
        return {"name": name, "type": "bool", "value": value}
    if isinstance(value, int):
        return {"name": name, "type": "int", "value": value}
    if isinstance(value, float):
        return {"name": name, "type": "float", "value": value}
    if isinstance(value, str) and not _looks_like_json(value):
        return {"name": name, "type": "string", "value": value}
    return {"name": name, "type": "string", "value": json.dumps(value)}


def _looks_like_json(text):
    return text[:1] in ("[", "{", '"') or text == "null"


def _no_constant(name):
    raise ValueError(f"{name} is no number a level file can hold")


def _number(v):
    """A finite JSON number (a truth value is none, though Python counts it as one)."""
    return isinstance(v, (int, float)) and not isinstance(v, bool) and math.isfinite(v)


def prop_value(p, where):
    kind, value = p.get("type", "string"), p.get("value")
    if kind == "bool" and isinstance(value, bool):
        return value
    if kind == "int" and isinstance(value, int) and not isinstance(value, bool):
        return value
    if kind == "float" and _number(value):
        return float(value)
    if kind in ("string", "file") and isinstance(value, str):
        if _looks_like_json(value):
            try:
                return json.loads(value, parse_constant=_no_constant)
            except ValueError as e:
                raise MapError(f'{where}: property "{p.get("name")}": not JSON: {e}') from None
        return value
    raise MapError(f'{where}: property "{p.get("name")}": a {kind} property cannot hold '
                   f"{json.dumps(value)}")


class Props:
    """An object's custom properties, taken one by one so that any left over is an error."""

    def __init__(self, obj, where):
        self.where = where
        self.items = {}
        props = obj.get("properties", [])
        if not isinstance(props, list):
            raise MapError(f"{where}: properties that are no list")
        for p in props:
            if not isinstance(p, dict) or not isinstance(p.get("name"), str):
                raise MapError(f"{where}: a property without a name")
            self.items[p["name"]] = prop_value(p, where)

    def take(self, name, kind=None, default=None):
        if name not in self.items:
            return default
        v = self.items.pop(name)
        kinds = kind if isinstance(kind, tuple) else (kind,)
        # A truth value is no number here, though Python counts it as one.
        if kind is not None and (isinstance(v, bool) != (bool in kinds)
                                 or not isinstance(v, kinds)):
            expected = " or ".join(k.__name__ for k in kinds)
            raise MapError(f'{self.where}: property "{name}": expected {expected}, '
                           f"got {json.dumps(v)}")
        return v

    def rest(self):
        out, self.items = self.items, {}
        return out

    def done(self, what):
        if self.items:
            names = ", ".join(f'"{n}"' for n in self.items)
            raise MapError(f"{self.where}: {what} has no property {names}")


# Tile sets: pictures rasterised from the content's sprites.
def _rasterise(svg_text, width, height, out):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
    try:
        subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), f.name, "-o", out],
                       check=True, capture_output=True)
    except FileNotFoundError:
        raise MapError("the tile sets are drawn with rsvg-convert: tools/setup librsvg2-bin") \
            from None
    finally:
        os.remove(f.name)


def _data_uri(sprite):
    with open(os.path.join(CONTENT, sprite), "rb") as f:
        return "data:image/svg+xml;base64," + base64.b64encode(f.read()).decode()


def _sprites_of(obj, at=(0, 0), scale=(1, 1), out=None):
    """Every SpriteRenderer of a template's tree: (sprite, centre, size, sort order)."""
    out = [] if out is None else out
    pos = obj.get("position", [0, 0])
    s = obj.get("scale", [1, 1])
    at = (at[0] + pos[0] * scale[0], at[1] + pos[1] * scale[1])
    scale = (scale[0] * s[0], scale[1] * s[1])
    for c in obj.get("components", []):
        if c.get("type") == "SpriteRenderer" and c.get("sprite") and c.get("enabled", True):
            size = c.get("size", [100, 100])
            out.append((c["sprite"], at, (abs(size[0] * scale[0]), abs(size[1] * scale[1])),
                        c.get("sortOrder", 0)))
    for ch in obj.get("children", []):
        _sprites_of(ch, at, scale, out)
    return out


def _root_box(template):
    for c in template.get("components", []):
        if c.get("type") == "BoxCollider":
            return c
    return None


def template_names():
    """The templates a map object may name: the files of content/templates/, so that no type
    can reach a file elsewhere."""
    return {n[:-5] for n in os.listdir(os.path.join(CONTENT, "templates")) if n.endswith(".json")}


def template_root(name):
    with open(os.path.join(CONTENT, "templates", name + ".json")) as f:
        return json.load(f)["template"]


def _template_picture(name, out):
    """A picture of the template centred on its origin, so that a tile object's centre is the
    instance's position; a trigger zone without sprites shows as a tinted box of its size."""
    root = template_root(name)
    sprites = sorted(_sprites_of({k: v for k, v in root.items() if k not in ("position",
                                                                               "scale")}),
                     key=lambda s: s[3])
    box = _root_box(root)
    half_w, half_h = 20, 20
    for _, (x, y), (w, h), _ in sprites:
        half_w, half_h = max(half_w, abs(x) + w / 2), max(half_h, abs(y) + h / 2)
    if box is not None:
        size, off = box.get("size", [100, 100]), box.get("offset", [0, 0])
        half_w = max(half_w, abs(off[0]) + size[0] / 2)
        half_h = max(half_h, abs(off[1]) + size[1] / 2)
    w, h = 2 * half_w, 2 * half_h
    parts = []
    if not sprites and box is not None:
        size, off = box.get("size", [100, 100]), box.get("offset", [0, 0])
        colour = {"KillZone": "#e0303080"}.get(name, "#f0c03080")
        parts.append(f'<rect x="{off[0] - size[0] / 2}" y="{-off[1] - size[1] / 2}" '
                     f'width="{size[0]}" height="{size[1]}" fill="{colour}" stroke="#00000080" '
                     f'stroke-width="6"/>')
    for sprite, (x, y), (sw, sh), _ in sprites:
        parts.append(f'<image href="{_data_uri(sprite)}" x="{x - sw / 2}" y="{-y - sh / 2}" '
                     f'width="{sw}" height="{sh}" preserveAspectRatio="none"/>')
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
           f'viewBox="{-half_w} {-half_h} {w} {h}">{"".join(parts)}</svg>')
    pw, ph = max(1, round(w / PICTURE_SCALE)), max(1, round(h / PICTURE_SCALE))
    _rasterise(svg, pw, ph, out)
    return num(w), num(h)


def _sprite_picture(sprite, size, out):
    """A sprite drawn at its size in levels (at PICTURE_SCALE); returns the size."""
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size[0]}" height="{size[1]}">'
           f'<image href="{_data_uri(sprite)}" width="{size[0]}" height="{size[1]}" '
           f'preserveAspectRatio="none"/></svg>')
    _rasterise(svg, max(1, round(size[0] / PICTURE_SCALE)), max(1, round(size[1] / PICTURE_SCALE)),
               out)
    return size


def _tileset(name, tiles):
    return {"columns": 0, "grid": {"height": 1, "orientation": "orthogonal", "width": 1},
            "margin": 0, "name": name, "objectalignment": "center", "spacing": 0,
            "tilecount": len(tiles), "tiledversion": "1.8.2",
            "tileheight": max(t["imageheight"] for t in tiles),
            "tiles": [dict(t, id=i) for i, t in enumerate(tiles)],
            "tilewidth": max(t["imagewidth"] for t in tiles), "type": "tileset", "version": "1.8"}


def _bytes(path):
    with open(path, "rb") as f:
        return f.read()


def _png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


class Tilesets:
    """The tile sets the maps use, read from maps/tilesets/: the templates, the level parts and
    the scenery, and one ground set per theme. `write` draws them again from the content."""

    FILES = ("templates", "parts", "scenery")

    def __init__(self, themes):
        self.themes = themes
        self.sets = {}  # file name -> tileset JSON
        for name in self.files():
            path = os.path.join(TILESETS, name + ".tsj")
            if os.path.exists(path):
                with open(path) as f:
                    self.sets[name] = json.load(f)

    def files(self):
        return list(self.FILES) + [f"ground-{t}" for t in sorted(self.themes)]

    def write(self, scenery_sprites):
        """Draws every picture again and writes the tile sets (only files whose bytes change)."""
        os.makedirs(TILESETS, exist_ok=True)
        made = {}
        templates = sorted(n[:-5] for n in os.listdir(os.path.join(CONTENT, "templates"))
                           if n.endswith(".json") and n[:-5] not in NOT_PLACEABLE)
        tiles = []
        for name in templates:
            rel = f"templates/{name}.png"
            w, h = self._draw(rel, lambda out, n=name: _template_picture(n, out))
            tiles.append(self._tile(rel, {"type": name}, w, h))
        made["templates"] = _tileset("templates", tiles)
        parts = [("Platform", "sprites/platform.svg", [300, 100], {}),
                 ("Sign", "sprites/sign_jump.svg", [87, 116], {"kind": "jump"}),
                 ("Sign", "sprites/sign_down.svg", [87, 116], {"kind": "down"})]
        tiles = []
        for kind, sprite, size, extra in parts:
            rel = "parts/" + os.path.basename(sprite)[:-4] + ".png"
            self._draw(rel, lambda out, s=sprite, z=size: _sprite_picture(s, z, out))
            tiles.append(self._tile(rel, {"type": kind,
                                          "properties": [prop(k, v) for k, v in extra.items()]},
                                    *size))
        made["parts"] = _tileset("parts", tiles)
        ground = {}
        for theme, info in sorted(self.themes.items()):
            ground[f"ground-{theme}"] = [f"sprites/ground_{info['ground']}_{p}.svg"
                                         for p in ("top", "fill", "left", "right", "side_left",
                                                   "side_right", "under")]
        in_ground = {s for sprites in ground.values() for s in sprites}
        ground["scenery"] = sorted(set(scenery_sprites) - in_ground)
        for name, sprites in ground.items():
            tiles = []
            for sprite in sprites:
                rel = f"{name}/{os.path.basename(sprite)[:-4]}.png"
                size = _svg_size(sprite)
                self._draw(rel, lambda out, s=sprite, z=size: _sprite_picture(s, z, out))
                tiles.append(self._tile(rel, {"properties": [prop("sprite", sprite)]}, *size))
            made[name] = _tileset(name, tiles)
        for name, ts in made.items():
            _write_if_changed(os.path.join(TILESETS, name + ".tsj"), dumps(ts))
        self.sets = made
        _write_if_changed(os.path.join(MAPS, "objecttypes.json"), dumps(object_types(templates)))

    @staticmethod
    def _draw(rel, draw):
        out = os.path.join(TILESETS, rel)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        tmp = out + ".new.png"
        size = draw(tmp)
        if os.path.exists(out) and _bytes(out) == _bytes(tmp):
            os.remove(tmp)
        else:
            os.replace(tmp, out)
        return size

    @staticmethod
    def _tile(rel, extra, w, h):
        pw, ph = _png_size(os.path.join(TILESETS, rel))
        t = {"image": rel, "imageheight": ph, "imagewidth": pw}
        props = [p for p in extra.get("properties", [])]
        props.append(prop("width", num(w)))
        props.append(prop("height", num(h)))
        t["properties"] = sorted(props, key=lambda p: p["name"])
        if extra.get("type"):
            t["type"] = extra["type"]
        return t

    # Lookups for a map: the first gid of each set it names, and tiles by what they show.
    def refs(self, theme):
        out, gid = [], 1
        for name in self.FILES + (f"ground-{theme}",):
            out.append({"firstgid": gid, "source": f"tilesets/{name}.tsj"})
            gid += self.sets[name]["tilecount"]
        return out

    def gid(self, refs, match):
        """The gid of the first tile for which match(tile, props) holds, with its full size."""
        for ref in refs:
            ts = self.sets[os.path.basename(ref["source"])[:-4]]
            for t in ts["tiles"]:
                props = {p["name"]: p["value"] for p in t.get("properties", [])}
                if match(t, props):
                    return ref["firstgid"] + t["id"], (props["width"], props["height"])
        return None, None

    def tile(self, refs, gid):
        """The tile a gid names (flip bits cleared), with its properties, or None."""
        gid &= 0x0FFFFFFF
        for ref in sorted(refs, key=lambda r: -r["firstgid"]):
            if gid >= ref["firstgid"]:
                ts = self.sets.get(os.path.basename(ref["source"])[:-4])
                if ts is None:
                    return None
                for t in ts["tiles"]:
                    if t["id"] == gid - ref["firstgid"]:
                        return t, {p["name"]: p["value"] for p in t.get("properties", [])}
                return None
        return None


# Tiled's object types (maps/objecttypes.json, named by maps/tumbix.tiled-project): a colour for
# each part and template, and the properties a part may have with their defaults.
PART_TYPES = [
    ("Ground", "#8b5a2b", [prop("decoration", True)]), ("Rock", "#5c4a3d", []),
    ("Cellar", "#3d6b8b", []), ("Platform", "#8b7d2b", []), ("Sign", "#c08040", []),
    ("Wobblet", "#3080f0", []), ("Portal", "#a040e0", []), ("Spawn", "#f05030", []),
    ("Bounds", "#808080", []), ("Path", "#20a060", [prop("points", "")]),
    ("Object", "#606060", [prop("object", {})]),
]


def object_types(templates):
    out = [{"color": "#ff" + c[1:], "name": n, "properties": p} for n, c, p in PART_TYPES]
    parts = {n for n, _, _ in PART_TYPES}
    out += [{"color": "#ffd04040" if t == "KillZone" else "#ffe0a030", "name": t,
             "properties": []} for t in templates if t not in parts]
    return out


def _svg_size(sprite):
    """The size a sprite is drawn at in levels, read from its own width and height."""
    with open(os.path.join(CONTENT, sprite)) as f:
        head = f.read(2000)
    m = re.search(r'viewBox="\s*[-\d.]+\s+[-\d.]+\s+([\d.]+)\s+([\d.]+)', head)
    if m:
        return [num(m.group(1)), num(m.group(2))]
    return [100, 100]


def dumps(value):
    return json.dumps(value, indent=1, sort_keys=True) + "\n"


def _write_if_changed(path, text):
    if os.path.exists(path):
        with open(path) as f:
            if f.read() == text:
                return False
    with open(path + ".tmp", "w") as f:
        f.write(text)
    os.replace(path + ".tmp", path)
    return True


# Writing maps.
class MapWriter:
    def __init__(self, name, theme, tilesets):
        self.name, self.theme, self.tilesets = name, theme, tilesets
        self.refs = tilesets.refs(theme)
        self.layers = {}
        self.order = []
        self.next_id = 1
        self.props = []

    def layer(self, name):
        if name not in self.layers:
            self.layers[name] = []
            self.order.append(name)
        return self.layers[name]

    def add(self, layer, obj):
        obj = dict(obj)
        obj["id"] = self.next_id
        self.next_id += 1
        obj.setdefault("name", "")
        obj.setdefault("type", "")
        obj.setdefault("rotation", 0)
        obj.setdefault("visible", True)
        obj.setdefault("width", 0)
        obj.setdefault("height", 0)
        if "properties" in obj:
            # As Tiled keeps them, so that saving a map in Tiled leaves it as it was.
            obj["properties"] = sorted(obj["properties"], key=lambda p: p["name"])
        self.layer(layer).append(obj)
        return obj

    def tile_object(self, layer, match, name, kind, x, y, size=None, props=()):
        gid, full = self.tilesets.gid(self.refs, match)
        if gid is None:
            raise MapError(f"maps/{self.name}.tmj: no tile for {kind} {name}")
        w, h = size or full
        obj = {"gid": gid, "name": name, "type": kind, "x": num(x), "y": num(-y), "width": num(w),
               "height": num(h)}
        if props:
            obj["properties"] = list(props)
        return self.add(layer, obj)

    def rect(self, layer, name, kind, x0, x1, top, bottom, props=()):
        obj = {"name": name, "type": kind, "x": num(x0), "y": num(-top), "width": num(x1 - x0),
               "height": num(top - bottom)}
        if props:
            obj["properties"] = list(props)
        return self.add(layer, obj)

    def point(self, layer, name, kind, x, y, props=()):
        obj = {"name": name, "type": kind, "point": True, "x": num(x), "y": num(-y)}
        if props:
            obj["properties"] = list(props)
        return self.add(layer, obj)

    def scenery(self, level):
        """The look of the level's ground and decoration, one tile object per sprite."""
        for sprite, (x, y), (w, h), order in level_sprites(level):
            gid, _ = self.tilesets.gid(self.refs, lambda t, p, s=sprite: p.get("sprite") == s)
            if gid is None:
                continue
            self.add(SCENERY, {"gid": gid, "x": num(x), "y": num(-y), "width": num(w),
                               "height": num(h)})

    def map(self, bg, made):
        layers = []
        bottom = [n for n in (SCENERY, BOUNDS) if n in self.layers]
        for i, name in enumerate(bottom + [n for n in self.order if n not in bottom]):
            layer = {"draworder": "index", "id": i + 1, "name": name,
                     "objects": self.layers[name], "opacity": 1, "type": "objectgroup",
                     "visible": True, "x": 0, "y": 0}
            if name == SCENERY:
                layer["locked"] = True
            layers.append(layer)
        props = self.props + [prop("levelHash", made)]
        m = {"backgroundcolor": colour_text(bg), "compressionlevel": -1, "height": 30,
                "infinite": True, "layers": layers, "nextlayerid": len(layers) + 1,
                "nextobjectid": self.next_id, "orientation": "orthogonal",
                "properties": sorted(props, key=lambda p: p["name"]),
                "renderorder": "right-down", "tiledversion": "1.8.2", "tileheight": GRID,
                "tilesets": self.refs, "tilewidth": GRID, "type": "map", "version": "1.8",
                "width": 100}
        m["properties"] = sorted(m["properties"] + [prop("partsHash", parts_hash(m))],
                                 key=lambda p: p["name"])
        return m


def colour_text(c):
    return "#" + "".join(f"{min(255, max(0, round(v * 255))):02x}" for v in c[:3])


def level_sprites(level):
    """Sprites of a level's own objects (not templates, not the far backdrop) in level space."""
    out = []
    for child in level["template"].get("children", []):
        if "instance" in child or child.get("name") == "Backdrop":
            continue
        out += _sprites_of(child)
    return sorted(out, key=lambda s: s[3])


def _hash(value):
    text = json.dumps(value, sort_keys=True, separators=(",", ":"))
    return hashlib.sha256(text.encode()).hexdigest()[:16]


def level_hash(level):
    """A level file's content, whatever its key order and layout."""
    return _hash(level)


# The properties that record what make-levels last wrote: no part of the level.
HASHES = ("levelHash", "partsHash")


def parts_hash(m):
    """What a map holds of its level (its properties and objects, not the scenery it shows), so
    that a change made in Tiled tells from one made by make-levels' own code."""
    props = sorted((p for p in m.get("properties", []) if p.get("name") not in HASHES),
                   key=lambda p: str(p.get("name")))
    objects = sorted((o for la in m.get("layers", []) if la.get("name") != SCENERY
                      for o in la.get("objects", [])), key=lambda o: str(o.get("id")))
    objects = [{k: v for k, v in o.items() if k != "properties"} | (
        {"properties": sorted(o["properties"], key=lambda p: str(p.get("name")))}
        if o.get("properties") else {}) for o in objects]
    return _hash({"background": m.get("backgroundcolor"), "properties": props,
                  "objects": objects})


def instance_props(obj):
    """An instance's overrides and other keys as properties, in the order they are written."""
    props = []
    for key, value in obj.items():
        if key in ("instance", "name", "position"):
            continue
        if key == "overrides":
            for comp, fields in value.items():
                for field, v in fields.items():
                    props.append(prop(f"{comp}.{field}", v))
        else:
            props.append(prop(key, value))
    pos = obj.get("position", [0, 0])
    if len(pos) > 2:
        props.append(prop("z", pos[2]))
    return props


def _instance(w, layer, obj):
    """A template instance as a tile object; a zone's object is the size of its collider."""
    t = obj["instance"]
    pos = obj.get("position", [0, 0])
    size = None
    zone = _root_box(template_root(t))
    if zone is not None and not _sprites_of(template_root(t)):
        size = obj.get("overrides", {}).get("BoxCollider", {}).get("size", zone.get("size"))
    w.tile_object(layer, lambda tile, p: tile.get("type") == t, obj.get("name", ""), t, pos[0],
                  pos[1], size, instance_props(obj))


def _plain(w, layer, obj):
    """An authored object that is no template: a path as a polyline (a polygon when it loops),
    anything else as a point whose "object" property holds the rest of its level-file entry."""
    path = _path_component(obj)
    if path is not None and "position" not in obj:
        points = [c.get("position", [0, 0]) for c in obj.get("children", [])]
        x0, y0 = points[0] if points else (0, 0)
        shape = [{"x": num(p[0] - x0), "y": num(-(p[1] - y0))} for p in points]
        props = [prop(k, v) for k, v in path.items() if k not in ("type", "PathSequence")
                 and not (k == "PathType" and v == 1)]
        props.append(prop("points", " ".join(c["name"] for c in obj["children"])))
        if _path_rest(obj, path):
            props.append(prop("object", _path_rest(obj, path)))
        o = {"name": obj["name"], "type": "Path", "x": num(x0), "y": num(-y0),
             "properties": props}
        o["polygon" if path.get("PathType") == 1 else "polyline"] = shape
        w.add(layer, o)
        return
    rest = {k: v for k, v in obj.items() if k not in ("name", "position")}
    pos = obj.get("position")
    props = [prop("object", rest)]
    if pos is None:
        props.append(prop("atOrigin", True))
    elif len(pos) > 2:
        props.append(prop("z", pos[2]))
    pos = pos or [0, 0]
    w.point(layer, obj.get("name", ""), "Object", pos[0], pos[1], props)


def _path_component(obj):
    comps = obj.get("components", [])
    if len(comps) == 1 and comps[0].get("type") == "MovementPath":
        names = [c.get("name") for c in obj.get("children", [])]
        if comps[0].get("PathSequence") == names and all(
                set(c) <= {"name", "position"} and len(c.get("position", [0, 0])) == 2
                for c in obj.get("children", [])):
            return comps[0]
    return None


def _path_rest(obj, path):
    return {k: v for k, v in obj.items() if k not in ("name", "components", "children")}


def _map_path(name):
    return os.path.join(MAPS, name + ".tmj")


def write_map(name, themes, tilesets, build, level):
    """Writes maps/NAME.tmj through `build(writer)` and returns whether the file changed."""
    root = level["template"]
    info = next((c for c in root.get("components", []) if c.get("type") == "MinionsList"), {})
    theme = theme_of(root, themes)
    w = MapWriter(name, theme, tilesets)
    build(w)
    w.scenery(level)
    m = w.map(info.get("bgCol", [0, 0, 0, 1]), level_hash(level))
    return _write_if_changed(_map_path(name), dumps(m))


def theme_of(root, themes):
    music = next((c.get("music") for c in root.get("components", [])
                  if c.get("type") == "LevelMusic"), None)
    for theme, info in themes.items():
        if info["music"] == music:
            return theme
    return "meadow"


# A described level (tools/levels.py) recorded call by call, so that its map replays the calls.
def recording(level_class):
    class Recorded(level_class):
        def __init__(self, *args, **kwargs):
            super().__init__(*args, **kwargs)
            self.calls, self._depth = [], 0

        def _record(self, call, method, *args):
            if self._depth == 0:
                self.calls.append((call, args))
            self._depth += 1
            try:
                return method(self, *args)
            finally:
                self._depth -= 1

    def recorder(call, fill):
        method = getattr(level_class, call)

        def wrapped(self, *args, **kwargs):
            return self._record(call, method, *fill(self, *args, **kwargs))

        return wrapped

    def ground(self, x0, x1, top=-350, bottom=None, deco=True):
        if bottom is None:
            bottom = min(top - 400, -350 - (1050 if self.bonus_down else 400))
        return x0, x1, top, bottom, deco

    def rock(self, x0, x1, top, bottom):
        return x0, x1, top, bottom

    def cellar(self, x0, x1, ceiling=-550, floor=-750):
        return x0, x1, ceiling, floor

    def platform(self, x, top, width=300):
        return x, top, width

    def wobblet(self, x, top=-350):
        return x, top

    def portal(self, x, top=-350):
        return x, top

    def sign(self, x, kind, top=-350):
        return x, kind, top

    def thing(self, obj):
        return (obj,)

    for call, fill in (("ground", ground), ("rock", rock), ("cellar", cellar),
                       ("platform", platform), ("wobblet", wobblet), ("portal", portal),
                       ("sign", sign), ("thing", thing)):
        setattr(Recorded, call, recorder(call, fill))
    return Recorded


def write_described(lv, themes, tilesets, level):
    """The map of a level described in tools/levels.py, from the calls that described it."""

    def build(w):
        w.props = [prop("drawScenery", True), prop("theme", lv.theme), prop("seed", lv.seed),
                   prop("bgCol", lv.bg)]
        if lv.free_view:
            w.props.append(prop("freeView", True))
        if lv.bonus_down:
            w.props.append(prop("bonusAreaDown", True))
        for key in ("route", "split"):
            if getattr(lv, key):
                w.props.append(prop(key, getattr(lv, key)))
        for call, args in lv.calls:
            if call == "ground":
                x0, x1, top, bottom, deco = args
                w.rect("Ground", "", "Ground", x0, x1, top, bottom,
                       [] if deco else [prop("decoration", False)])
            elif call == "rock":
                w.rect("Ground", "", "Rock", *args)
            elif call == "cellar":
                x0, x1, ceiling, floor = args
                w.rect("Ground", "", "Cellar", x0, x1, ceiling, floor)
            elif call == "platform":
                x, top, width = args
                w.tile_object("Ground", lambda t, p: t.get("type") == "Platform", "", "Platform",
                              x, top + PLATFORM_LIFT, (width, 100))
            elif call == "wobblet":
                x, top = args
                w.tile_object("Creatures", lambda t, p: t.get("type") == "Wobblet", "",
                              "Wobblet", x, top + WOBBLET_LIFT)
            elif call == "portal":
                x, top = args
                w.tile_object("Level", lambda t, p: t.get("type") == "Portal", "Portal", "Portal",
                              x, top + PORTAL_LIFT)
            elif call == "sign":
                x, kind, top = args
                w.tile_object("Props", lambda t, p, k=kind: p.get("kind") == k, "", "Sign", x,
                              top + SIGN_LIFT)
            elif "instance" in args[0]:
                _instance(w, "Props", args[0])
            else:
                _plain(w, "Props", args[0])
        w.point("Level", "Spawn", "Spawn", lv.spawn, lv.spawn_y)
        # In a layer of its own under the others, so that clicks inside it reach them.
        w.rect(BOUNDS, "Bounds", "Bounds", lv.left, lv.right, BOUNDS_TOP, min(lv.floors) - 400)

    return write_map(lv.name, themes, tilesets, build, level)


def write_placed(name, level, themes, tilesets):
    """The map of a level made by hand: every object of its file, in its order."""
    root = level["template"]
    comps = root.get("components", [])
    info = next(c for c in comps if c.get("type") == "MinionsList")

    def build(w):
        w.props = [prop("drawScenery", False)]
        others = []
        for c in comps:
            if c is info:
                for k, v in c.items():
                    if k not in ("type", "portal", "minions", "playerSpawnPos"):
                        w.props.append(prop(k, v))
            elif c.get("type") == "LevelMusic" and set(c) == {"type", "music"}:
                w.props.append(prop("music", c["music"]))
            else:
                others.append(c)
        if others:
            w.props.append(prop("rootComponents", others))
        extra = {k: v for k, v in root.items() if k not in ("name", "components", "children")}
        if extra:
            raise MapError(f"content/levels/{name}.json: /template: a map holds no "
                           f"{', '.join(extra)} on the level root")
        for child in root.get("children", []):
            t = child.get("instance")
            if t == "Wobblet" and child.get("name") in info.get("minions", []):
                _instance(w, "Creatures", child)
            elif t is not None and child.get("name") == info.get("portal"):
                _instance(w, "Level", child)
            elif t is not None:
                _instance(w, "Props", child)
            else:
                _plain(w, "Objects", child)
        spawn = info.get("playerSpawnPos", [0, 0, 0])
        w.point("Level", "Spawn", "Spawn", spawn[0], spawn[1],
                [prop("z", spawn[2])] if len(spawn) > 2 and spawn[2] != 0 else [])

    return write_map(name, themes, tilesets, build, level)


def shown(path):
    """A path as messages give it: from the repository's top where it lies inside."""
    rel = os.path.relpath(path, ROOT)
    return path if rel.startswith("..") else rel


# Reading maps.
class MapReader:
    def __init__(self, path, tilesets):
        self.path = path
        self.rel = shown(path)
        self.tilesets = tilesets
        try:
            with open(path) as f:
                text = f.read()
        except OSError as e:
            raise MapError(f"{self.rel}: {e.strerror}") from None
        try:
            self.map = json.loads(text, parse_constant=_no_constant)
        except ValueError as e:
            line = f"line {e.lineno}: " if hasattr(e, "lineno") else ""
            raise MapError(f"{self.rel}: {line}{e}") from None
        if not isinstance(self.map, dict) or self.map.get("type", "map") != "map":
            raise MapError(f"{self.rel}: not a Tiled map")
        if self.map.get("orientation", "orthogonal") != "orthogonal":
            raise MapError(f"{self.rel}: the map must be orthogonal")
        self.refs = []
        for ref in self._list(self.map, "tilesets", f"{self.rel}: map"):
            src = ref.get("source", "")
            if not isinstance(src, str) or not isinstance(ref.get("firstgid"), int):
                raise MapError(f"{self.rel}: a tile set without a source file and first gid")
            key = os.path.splitext(os.path.basename(src))[0]
            if "firstgid" not in ref or key not in tilesets.sets:
                raise MapError(f'{self.rel}: tile set "{src or ref.get("name", "")}": only the '
                               f"tile sets of maps/tilesets/ can be used")
            self.refs.append({"firstgid": ref["firstgid"], "source": src})
        self.props = Props(self.map, f"{self.rel}: map")
        self.sources = {}  # id() of a level child -> the object it came from
        self.objects = []
        for layer in self._layers(self._list(self.map, "layers", f"{self.rel}: map")):
            if layer.get("name") == SCENERY:
                continue
            for obj in self._list(layer, "objects", f'{self.rel}: layer "{layer.get("name")}"'):
                if not isinstance(obj, dict) or not isinstance(obj.get("id"), int):
                    raise MapError(f'{self.rel}: layer "{layer.get("name")}": an object '
                                   f"without an id")
                self.objects.append((obj["id"], layer.get("name", ""), obj))
        self.objects.sort(key=lambda o: o[0])

    @staticmethod
    def _list(holder, key, where):
        """A list of JSON objects under `key`, or a message saying where it is not one."""
        items = holder.get(key, [])
        if not isinstance(items, list) or not all(isinstance(i, dict) for i in items):
            raise MapError(f'{where}: "{key}" is not a list of objects')
        return items

    def _layers(self, layers, prefix=""):
        for layer in layers:
            name = prefix + str(layer.get("name", ""))
            kind = layer.get("type")
            if kind == "group":
                yield from self._layers(self._list(layer, "layers", f'{self.rel}: layer "{name}"'),
                                        name + "/")
            elif kind == "objectgroup":
                yield dict(layer, name=name)
            elif kind == "tilelayer" and any(self._cells(layer)):
                raise MapError(f'{self.rel}: layer "{name}": painted tiles make nothing in a '
                               f'level: draw ground as "Ground" rectangles in an object layer')

    @staticmethod
    def _cells(layer):
        if isinstance(layer.get("data"), list):
            yield from layer["data"]
        for chunk in layer.get("chunks", []):
            if isinstance(chunk.get("data"), list):
                yield from chunk["data"]
            else:
                yield 1

    def where(self, layer, obj):
        return f'{self.rel}: layer "{layer}": object {obj["id"]} "{obj.get("name", "")}"'

    def kind(self, layer, obj):
        """An object's type, or its tile's when it has none of its own."""
        kind = obj.get("type") or obj.get("class") or ""
        for key in ("type", "class", "name"):
            if not isinstance(obj.get(key, ""), str):
                raise MapError(f"{self.where(layer, obj)}: its {key} is not a text")
        if not isinstance(obj.get("gid", 0), int) or isinstance(obj.get("gid"), bool):
            raise MapError(f"{self.where(layer, obj)}: gid is not a whole number")
        tile = None
        if "gid" in obj:
            found = self.tilesets.tile(self.refs, obj["gid"])
            if found is None:
                raise MapError(f"{self.where(layer, obj)}: no tile {obj['gid']} in the map's "
                               f"tile sets")
            tile = found
            kind = kind or found[0].get("type", "")
        return kind, tile

    def centre(self, layer, obj):
        """The level point an object stands for: a tile object's centre (the tile sets align
        objects by their centres), a point, or a rectangle's centre."""
        for key in ("x", "y", "width", "height", "rotation"):
            if not _number(obj.get(key, 0)):
                raise MapError(f"{self.where(layer, obj)}: {key} is not a number")
            if abs(obj.get(key, 0)) > REACH:
                raise MapError(f"{self.where(layer, obj)}: {key} is {obj[key]}, beyond the "
                               f"{REACH} units a level may reach")
        if obj.get("rotation", 0):
            raise MapError(f"{self.where(layer, obj)}: turned by {obj['rotation']} degrees: "
                           f"level objects take no turn from the map")
        x, y = obj.get("x", 0), obj.get("y", 0)
        if "gid" in obj or obj.get("point") or "polyline" in obj or "polygon" in obj:
            return num(x), num(-y)
        return num(x + obj.get("width", 0) / 2), num(-(y + obj.get("height", 0) / 2))

    def box(self, layer, obj, kind):
        """A rectangle's left, right, top and bottom in level units."""
        if "gid" in obj or obj.get("point") or obj.get("ellipse") or "polyline" in obj \
                or "polygon" in obj:
            raise MapError(f"{self.where(layer, obj)}: a {kind} is a rectangle")
        self.centre(layer, obj)
        w, h = obj.get("width", 0), obj.get("height", 0)
        if w <= 0 or h <= 0:
            raise MapError(f"{self.where(layer, obj)}: a {kind} needs a width and a height")
        x, y = obj.get("x", 0), obj.get("y", 0)
        return num(x), num(x + w), num(-y), num(-(y + h))

    def size(self, layer, obj):
        return num(obj.get("width", 0)), num(obj.get("height", 0))

    def single(self, kind, found):
        if len(found) != 1:
            if not found:
                raise MapError(f'{self.rel}: no "{kind}" object')
            _, layer, obj = found[1]
            raise MapError(f'{self.where(layer, obj)}: a second "{kind}": a level has one')
        return found[0]


def _instance_of(reader, layer, obj, kind, centre):
    """The level-file entry of a template instance from its object and properties."""
    where = reader.where(layer, obj)
    if kind not in template_names():
        raise MapError(f'{where}: no template "{kind}" (content/templates/{kind}.json)')
    props = Props(obj, where)
    z = props.take("z", (int, float))
    out = {"instance": kind, "name": obj.get("name", "")}
    if not out["name"]:
        raise MapError(f"{where}: a {kind} needs a name, which the level's references use")
    out["position"] = list(centre) + ([num(z)] if z is not None else [])
    overrides = {}
    components = None
    for key, value in props.rest().items():
        if "." in key:
            comp, field = key.rsplit(".", 1)
            if components is None:
                components = _component_keys(template_root(kind))
            if comp not in components:
                raise MapError(f'{where}: property "{key}": template {kind} has no {comp}')
            overrides.setdefault(comp, {})[field] = value
        else:
            out[key] = value
    root = template_root(kind)
    zone = _root_box(root)
    if zone is not None and not _sprites_of(root) and "gid" in obj:
        size = list(reader.size(layer, obj))
        if size != overrides.get("BoxCollider", {}).get("size", zone.get("size")):
            overrides.setdefault("BoxCollider", {})["size"] = size
    if overrides:
        out["overrides"] = overrides
    return out


def _component_keys(root):
    """What an override key may name in a template: "Type" on its root, "Path:Type" below."""
    keys = {c["type"] for c in root.get("components", [])}

    def walk(o, path):
        for ch in o.get("children", []):
            p = f"{path}/{ch.get('name')}" if path else ch.get("name", "")
            keys.update(f"{p}:{c['type']}" for c in ch.get("components", []))
            walk(ch, p)

    walk(root, "")
    return keys


def _plain_of(reader, layer, obj, kind, centre):
    where = reader.where(layer, obj)
    props = Props(obj, where)
    if kind == "Path":
        shape = obj.get("polygon") if "polygon" in obj else obj.get("polyline")
        if not isinstance(shape, list) or not shape or not all(
                isinstance(p, dict) and _number(p.get("x", 0)) and _number(p.get("y", 0))
                and abs(p.get("x", 0)) <= REACH and abs(p.get("y", 0)) <= REACH
                for p in shape):
            raise MapError(f"{where}: a Path is a polyline or a polygon of points")
        names = props.take("points", str, "").split()
        while len(names) < len(shape):
            names.append(f"P{len(names) + 1}")
        names = names[:len(shape)]
        comp = {"type": "MovementPath"}
        path_type = props.take("PathType", int)
        if path_type is None and "polygon" in obj:
            path_type = 1
        rest = props.take("object", dict, {})
        for k, v in props.rest().items():
            comp[k] = v
        if path_type is not None:
            comp = {"type": "MovementPath", "PathType": path_type,
                    **{k: v for k, v in comp.items() if k != "type"}}
        comp["PathSequence"] = names
        children = [{"name": n, "position": [num(centre[0] + p.get("x", 0)),
                                              num(centre[1] - p.get("y", 0))]}
                    for n, p in zip(names, shape)]
        return {"name": obj.get("name", ""), **rest, "components": [comp], "children": children}
    rest = props.take("object", dict)
    if rest is None:
        raise MapError(f'{where}: an Object keeps its level-file entry in its "object" property')
    at_origin = props.take("atOrigin", bool, False)
    z = props.take("z", (int, float))
    props.done("an Object")
    out = {"name": obj.get("name", "")}
    if not (at_origin and centre == (0, 0)):
        out["position"] = list(centre) + ([num(z)] if z is not None else [])
    out.update(rest)
    return out


def read_map(path, tilesets, level_class, themes):
    """The level a map makes, and for a drawn map the Level it was built as (its routes)."""
    level, lv, _ = _read(path, tilesets, level_class, themes)
    return level, lv


def _read(path, tilesets, level_class, themes):
    r = MapReader(path, tilesets)
    name = os.path.splitext(os.path.basename(path))[0]
    draw = r.props.take("drawScenery", bool, True)
    for key in HASHES:
        r.props.take(key, str)
    if draw:
        level, lv = _read_drawn(r, name, level_class, themes)
    else:
        level, lv = _read_placed(r, name)
    return level, lv, r


def where_in_map(path, tilesets, level_class, themes):
    """For each child of the level root a map makes, the object it came from (None for the
    scenery make-levels draws), as error messages name it."""
    level, _, r = _read(path, tilesets, level_class, themes)
    return [r.sources.get(id(c)) for c in level["template"]["children"]]


_LOADER_ERROR = re.compile(r"^(?:error: )?levels/([A-Za-z0-9_]+)\.json: /template/children/(\d+)"
                           r"(/\S*)?: (.*)$")


def explain(line, tilesets, level_class, themes):
    """A loader's error about a level file made from a map, told of the map's object:
    "levels/Warp.json: /template/children/54/overrides/Teleport/tp3: ..." becomes
    'maps/Warp.tmj: layer "Props": object 5 "PadA": overrides/Teleport/tp3: ...'."""
    m = _LOADER_ERROR.match(line.strip())
    if m is None or not os.path.exists(_map_path(m.group(1))):
        return line
    try:
        sources = where_in_map(_map_path(m.group(1)), tilesets, level_class, themes)
    except MapError:
        return line
    index = int(m.group(2))
    if index >= len(sources) or sources[index] is None:
        return line
    rest = (m.group(3) or "").lstrip("/")
    return f"{sources[index]}: {rest + ': ' if rest else ''}{m.group(4)}"


def _by_kind(r):
    out = []
    for oid, layer, obj in r.objects:
        kind, tile = r.kind(layer, obj)
        out.append((oid, layer, obj, kind, tile))
    return out


def _read_drawn(r, name, level_class, themes):
    theme = r.props.take("theme", str, "meadow")
    if theme not in themes:
        raise MapError(f'{r.rel}: map property "theme": no theme "{theme}" '
                       f"({', '.join(sorted(themes))})")
    seed = r.props.take("seed", int, 1)
    bg = r.props.take("bgCol", list)
    if bg is None:
        bg = [0.5, 0.7, 0.9, 1]
    if not (len(bg) == 4 and all(isinstance(v, (int, float)) for v in bg)):
        raise MapError(f'{r.rel}: map property "bgCol": four numbers from 0 to 1')
    shown = r.map.get("backgroundcolor")
    if isinstance(shown, str) and shown[:7].lower() != colour_text(bg):
        # The colour was changed in Tiled's map properties.
        text = shown.lstrip("#")
        if len(text) == 8:  # Tiled writes #aarrggbb
            text = text[2:]
        try:
            bg = [round(int(text[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [bg[3]]
        except ValueError:
            raise MapError(f'{r.rel}: background colour "{shown}" is not #rrggbb') from None
    free_view = r.props.take("freeView", bool, False)
    bonus_down = r.props.take("bonusAreaDown", bool, False)
    route = r.props.take("route", str)
    split = r.props.take("split", str)
    r.props.done("the map")
    objects = _by_kind(r)
    spawn = r.single("Spawn", [o[:3] for o in objects if o[3] == "Spawn"])
    bounds = r.single("Bounds", [o[:3] for o in objects if o[3] == "Bounds"])
    r.single("Portal", [o[:3] for o in objects if o[3] == "Portal"])
    sx, sy = r.centre(spawn[1], spawn[2])
    left, right, _, _ = r.box(bounds[1], bounds[2], "Bounds")
    if not left < sx < right:
        raise MapError(f"{r.where(spawn[1], spawn[2])}: the spawn point is outside the Bounds")
    lv = level_class(name, left, right, sx, bg, theme=theme, free_view=free_view,
                     bonus_down=bonus_down, seed=seed)
    lv.spawn_y = sy

    def made():
        return [id(c) for key in ("solids", "things", "creatures")
                for c in getattr(lv, key, [])] + [id(getattr(lv, "portal_at", None))]

    for _, layer, obj, kind, tile in objects:
        before = set(made())
        _read_part(r, lv, layer, obj, kind, tile)
        r.sources.update((i, r.where(layer, obj)) for i in made() if i not in before)
    lv.route, lv.split = route, split
    return lv.build(), lv


def _read_part(r, lv, layer, obj, kind, tile):
    """One object of a drawn map, given to the Level as the call that describes it."""
    if kind in ("Spawn", "Bounds"):
        Props(obj, r.where(layer, obj)).done(f"the {kind}")
        return
    where = r.where(layer, obj)
    if kind in ("Ground", "Rock", "Cellar"):
        x0, x1, top, bottom = r.box(layer, obj, kind)
        props = Props(obj, where)
        if kind == "Ground":
            deco = props.take("decoration", bool, True)
            props.done("a Ground")
            lv.ground(x0, x1, top=top, bottom=bottom, deco=deco)
        elif kind == "Rock":
            props.done("a Rock")
            lv.rock(x0, x1, top, bottom)
        else:
            props.done("a Cellar")
            lv.cellar(x0, x1, ceiling=top, floor=bottom)
        return
    x, y = r.centre(layer, obj)
    if kind == "Platform":
        Props(obj, where).done("a Platform")
        lv.platform(x, num(y - PLATFORM_LIFT), width=r.size(layer, obj)[0])
    elif kind == "Wobblet":
        Props(obj, where).done("a Wobblet (its colour and flight to the portal are set by "
                               "make-levels)")
        lv.wobblet(x, num(y - WOBBLET_LIFT))
    elif kind == "Portal":
        Props(obj, where).done("the Portal")
        lv.portal(x, num(y - PORTAL_LIFT))
    elif kind == "Sign":
        if tile is None or "kind" not in tile[1]:
            raise MapError(f"{where}: a Sign is a tile of the parts tile set")
        Props(obj, where).done("a Sign")
        lv.sign(x, tile[1]["kind"], num(y - SIGN_LIFT))
    elif kind in ("Path", "Object"):
        lv.thing(_plain_of(r, layer, obj, kind, (x, y)))
    elif kind:
        lv.thing(_instance_of(r, layer, obj, kind, (x, y)))
    else:
        raise MapError(f"{where}: no type: give it a template name or one of "
                       f"{', '.join(PARTS + ('Path', 'Object', 'Spawn', 'Bounds'))}")


def _read_placed(r, name):
    props = {k: r.props.take(k) for k in list(r.props.items)}
    music = props.pop("music", None)
    others = props.pop("rootComponents", [])
    if not isinstance(others, list) or not all(isinstance(c, dict) and isinstance(
            c.get("type"), str) for c in others):
        raise MapError(f'{r.rel}: map property "rootComponents": a list of components')
    objects = _by_kind(r)
    spawn = r.single("Spawn", [o[:3] for o in objects if o[3] == "Spawn"])
    portal = r.single("Portal", [o[:3] for o in objects if o[3] == "Portal"])
    sp = Props(spawn[2], r.where(spawn[1], spawn[2]))
    sx, sy = r.centre(spawn[1], spawn[2])
    z = sp.take("z", (int, float), 0)
    sp.done("the Spawn")
    info = {"type": "MinionsList", "portal": portal[2].get("name", ""), "minions": [],
            "playerSpawnPos": [sx, sy, z]}
    children = []
    for _, layer, obj, kind, tile in objects:
        if kind == "Spawn":
            continue
        x, y = r.centre(layer, obj)
        if kind in ("Path", "Object"):
            children.append(_plain_of(r, layer, obj, kind, (x, y)))
        elif kind:
            children.append(_instance_of(r, layer, obj, kind, (x, y)))
            if kind == "Wobblet":
                info["minions"].append(obj.get("name", ""))
        else:
            raise MapError(f"{r.where(layer, obj)}: no type: give it a template name, Path, "
                           f"Object or Spawn")
        r.sources[id(children[-1])] = r.where(layer, obj)
    info.update(props)
    comps = [info]
    if music is not None:
        comps.append({"type": "LevelMusic", "music": music})
    comps += others
    return {"template": {"name": name, "components": comps, "children": children}}, None


# What make-levels does with the maps.
def level_text(level):
    return json.dumps(level, indent=1) + "\n"


def _level_path(name):
    return os.path.join(CONTENT, "levels", name + ".json")


def _read_level(name):
    path = _level_path(name)
    if not os.path.exists(path):
        return None
    with open(path) as f:
        return json.load(f)


def _stored(m, key):
    return next((p.get("value") for p in m.get("properties", []) if p.get("name") == key), None)


def _changed_in_tiled(path):
    """Whether a map's parts differ from what make-levels last wrote or read there."""
    try:
        with open(path) as f:
            m = json.load(f)
        return _stored(m, "partsHash") != parts_hash(m)
    except (OSError, ValueError, TypeError, AttributeError):
        return True


def first_difference(a, b, at=""):
    """The JSON pointer of the first place where two parsed levels differ."""
    if isinstance(a, dict) and isinstance(b, dict):
        for k in list(a) + [k for k in b if k not in a]:
            if k not in a or k not in b:
                return f"{at}/{k}"
            d = first_difference(a[k], b[k], f"{at}/{k}")
            if d is not None:
                return d
        return None
    if isinstance(a, list) and isinstance(b, list):
        for i, (x, y) in enumerate(zip(a, b)):
            d = first_difference(x, y, f"{at}/{i}")
            if d is not None:
                return d
        return None if len(a) == len(b) else f"{at}/{min(len(a), len(b))}"
    # 2150 and 2150.0 read as the same number.
    numbers = all(isinstance(v, (int, float)) and not isinstance(v, bool) for v in (a, b))
    same = a == b and (numbers or type(a) is type(b))
    return None if same else (at or "/")


class Maker:
    """Writes maps and level files: described levels go description -> map -> level file, a level
    with a map and no description goes map -> level file, a level file with neither gets a map."""

    def __init__(self, level_class, themes):
        self.level_class, self.themes = level_class, themes
        self.tilesets = Tilesets(themes)
        self.errors, self.warnings = [], []

    def draw_tilesets(self, names):
        sprites = set()
        for name in names:
            level = _read_level(name)
            if level is not None:
                sprites.update(s[0] for s in level_sprites(level))
        for theme in self.themes.values():
            sprites.update(f"sprites/ground_{theme['ground']}_{p}.svg" for p in
                           ("top", "fill", "left", "right", "side_left", "side_right", "under"))
            sprites.add(theme["wall"])
            sprites.update(d["sprite"] for d in theme["decor"])
        sprites.update(("sprites/platform.svg", "sprites/prop_cellar_wall.svg",
                        "sprites/sign_jump.svg", "sprites/sign_down.svg"))
        self.tilesets.write(sorted(sprites))

    def described(self, describe, name):
        """description -> map -> level; returns the level's Level (routes) or None."""
        lv = describe(recording(self.level_class), name)
        calls = list(lv.calls)
        direct = lv.build()
        lv.calls = calls
        path = _map_path(name)
        if os.path.exists(path) and _changed_in_tiled(path):
            # The map is played as changed; the description waits until one of them goes.
            self.warnings.append(
                f"{shown(path)} was changed in Tiled, so the level is made from it, but {name} is "
                f"also described in tools/levels.py: take the description out to keep the map, "
                f"or remove the map to go back to the description")
            return self.from_map(name, drawn_only=True)
        os.makedirs(MAPS, exist_ok=True)
        write_described(lv, self.themes, self.tilesets, direct)
        level, from_map = read_map(path, self.tilesets, self.level_class, self.themes)
        # Equal values; the order of keys within an object means nothing to the game's loader.
        d = first_difference(level, direct)
        if d is not None:
            raise MapError(f"{shown(path)}: makes a level other than its description (first "
                           f"difference at {d})")
        _write_if_changed(_level_path(name), level_text(level))
        return from_map

    def from_map(self, name, drawn_only=False, listed=True):
        """A level without a description: its map and its file, whichever changed, make the
        other; both changed since they last matched is an error. With `drawn_only` the map
        makes the level whatever its file holds. The map of a level that is in no list and
        whose file was removed makes nothing until it is changed."""
        path = _map_path(name)
        file_level = _read_level(name)
        if not os.path.exists(path):
            self.export(name)
            return None
        try:
            map_level, lv = read_map(path, self.tilesets, self.level_class, self.themes)
        except MapError as e:
            self.errors.append(str(e))
            return None
        with open(path) as f:
            stored = _stored(json.load(f), "levelHash")
        if file_level is not None and first_difference(map_level, file_level) is None:
            self._refresh(path, map_level)
            return lv
        map_changed = _changed_in_tiled(path)
        if (file_level is None and not listed and not map_changed
                and level_hash(map_level) == stored):
            self.warnings.append(
                f"{shown(path)}: its level is in no list and content/levels/{name}.json was "
                f"removed, so the map makes nothing: remove it too, or change it in Tiled to "
                f"make the level again")
            return None
        file_changed = (file_level is not None and level_hash(file_level) != stored
                        and not drawn_only)
        if file_changed and map_changed:
            self.errors.append(
                f"{shown(path)} and content/levels/{name}.json were both changed "
                f"since they last matched: keep the one you want and remove the other")
            return None
        if file_changed and lv is not None:
            self.errors.append(
                f"content/levels/{name}.json was changed by hand, but make-levels draws it from "
                f"{shown(path)}: make the change in the map")
            return None
        if file_changed:
            self.export(name)
            return None
        _write_if_changed(_level_path(name), level_text(map_level))
        self._refresh(path, map_level)
        return lv

    def export(self, name):
        """level file -> map, for a level made by hand."""
        level = _read_level(name)
        os.makedirs(MAPS, exist_ok=True)
        write_placed(name, level, self.themes, self.tilesets)
        map_level, _ = read_map(_map_path(name), self.tilesets, self.level_class, self.themes)
        d = first_difference(map_level, level)
        if d is not None:
            raise MapError(f"maps/{name}.tmj: does not make content/levels/{name}.json again "
                           f"(first difference at {d})")

    def _refresh(self, path, level):
        """Draws a map's Scenery layer again and stores the hash of the level it now makes,
        leaving everything else of the map as it is."""
        with open(path) as f:
            m = json.load(f)
        root = level["template"]
        w = MapWriter(os.path.basename(path)[:-4], theme_of(root, self.themes), self.tilesets)
        w.refs = m.get("tilesets", w.refs)
        # The scenery takes the ids after the map's own objects, the same ones on every run.
        w.next_id = max([1] + [o.get("id", 0) + 1 for layer in m.get("layers", [])
                               for o in layer.get("objects", []) if layer.get("name") != SCENERY])
        w.scenery(level)
        layers = [layer for layer in m.get("layers", []) if layer.get("name") != SCENERY]
        if SCENERY in w.layers:
            layers.insert(0, {"draworder": "index", "id": m.get("nextlayerid", len(layers) + 1),
                              "locked": True, "name": SCENERY, "objects": w.layers[SCENERY],
                              "opacity": 1, "type": "objectgroup", "visible": True, "x": 0,
                              "y": 0})
            old = next((la for la in m.get("layers", []) if la.get("name") == SCENERY), None)
            if old is not None:
                layers[0]["id"] = old["id"]
            else:
                m["nextlayerid"] = layers[0]["id"] + 1
        m["layers"] = layers
        m["nextobjectid"] = max(w.next_id, m.get("nextobjectid", 1))
        props = [p for p in m.get("properties", []) if p.get("name") not in HASHES]
        props += [prop("levelHash", level_hash(level)), prop("partsHash", parts_hash(m))]
        m["properties"] = sorted(props, key=lambda p: p["name"])
        _write_if_changed(path, dumps(m))

    def check(self, names, describe, described, out=None):
        """The round trip of every level: its map makes its level file (byte for byte where
        make-levels writes the file, value for value for one made by hand), and a described
        level's description makes the same level without the map. With `out`, a copy of the
        content goes there with the levels as the maps make them, for the replays to play.
        Returns the failures."""
        failures = []
        if out is not None:
            shutil.rmtree(out, ignore_errors=True)
            shutil.copytree(CONTENT, out)
        for name in names:
            path = _map_path(name)
            rel = shown(path)
            file_level = _read_level(name)
            if not os.path.exists(path):
                failures.append(f"{rel}: missing: run tools/make-levels")
                continue
            try:
                map_level, _ = read_map(path, self.tilesets, self.level_class, self.themes)
            except MapError as e:
                failures.append(str(e))
                continue
            if out is not None:
                with open(os.path.join(out, "levels", name + ".json"), "w") as f:
                    f.write(level_text(map_level))
            if name in described:
                lv = describe(self.level_class, name)
                direct = lv.build()
                with open(_level_path(name)) as f:
                    text = f.read()
                if first_difference(map_level, direct) is not None:
                    failures.append(
                        f"{rel}: makes a level other than its description in tools/levels.py "
                        f"(first difference at {first_difference(map_level, direct)}): take the "
                        f"description out to keep the map, or remove the map and run "
                        f"tools/make-levels")
                elif level_text(map_level) != text:
                    failures.append(f"{rel}: content/levels/{name}.json is not what the map and "
                                    f"tools/levels.py make: run tools/make-levels")
            elif first_difference(map_level, file_level) is not None:
                failures.append(
                    f"{rel}: makes a level other than content/levels/{name}.json (first "
                    f"difference at {first_difference(map_level, file_level)}): run "
                    f"tools/make-levels")
        return failures
