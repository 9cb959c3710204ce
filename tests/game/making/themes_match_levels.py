"""The themes a made level takes (src/game/making/themes.cpp) are the shipped levels' themes
(THEMES in tools/levels.py): in the same order, which share codes store, with the same ground,
music, far layers, clouds, wall marker and sky. Reads the C++ tables as data; fails with what
differs."""
import os
import re
import sys
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
sys.path.insert(0, os.path.join(ROOT, "tools"))
import levels  # noqa: E402

THEMES_CPP = os.path.join(ROOT, "src", "game", "making", "themes.cpp")
WHITE = [1, 1, 1, 1]
TOKEN = re.compile(r'\s*(?:(")((?:[^"\\]|\\.)*)"|([{},])|([-+0-9.]+)f?|([A-Za-z_]\w*))')


def parse(text, names):
    """A brace initialiser as nested lists; names are the constants it may refer to."""
    stack, pos = [[]], 0
    while pos < len(text):
        m = TOKEN.match(text, pos)
        if not m:
            if text[pos:].strip():
                raise ValueError(f"themes.cpp: cannot read {text[pos:pos + 30]!r}")
            break
        pos = m.end()
        if m.group(1):
            stack[-1].append(m.group(2))
        elif m.group(3) == "{":
            stack.append([])
        elif m.group(3) == "}":
            done = stack.pop()
            stack[-1].append(done)
        elif m.group(4):
            v = float(m.group(4))
            stack[-1].append(int(v) if v == int(v) else v)
        elif m.group(5) in ("true", "false"):
            stack[-1].append(m.group(5) == "true")
        elif m.group(5):
            stack[-1].append(names[m.group(5)])
    return stack[0][0]


def cpp_themes():
    with open(THEMES_CPP, encoding="utf-8") as f:
        source = re.sub(r"//[^\n]*", "", f.read())
    names = {}
    for name, init in re.findall(r"constexpr std::array<float, \d> (\w+)(\{[^;]*\});", source):
        names[name] = parse(init, names)
    for name, init in re.findall(r"constexpr BackdropLayer (\w+)\[\] = (\{.*?\});", source, re.S):
        names[name] = parse(init, names)
    init = re.search(r"const Theme kThemes\[\] = (\{.*?\});", source, re.S).group(1)
    fields = ["name", "ground", "music", "background", "layers", "cloud", "cloudHeights",
              "cloudColor", "wall", "sun"]
    out = []
    for row in parse(init, names):
        theme = dict(zip(fields, row))
        theme["layers"] = [dict(zip(["name", "sprite", "width", "height", "y", "order", "step",
                                     "color"], layer)) for layer in theme["layers"]]
        out.append(theme)
    return out


class ThemesMatchTheLevels(unittest.TestCase):
    def test_every_theme_as_the_shipped_levels_have_it(self):
        made = cpp_themes()
        self.assertEqual([t["name"] for t in made], list(levels.THEMES),
                         "the themes' names and order (share codes store the place)")
        for theme in made:
            shipped = levels.THEMES[theme["name"]]
            with self.subTest(theme=theme["name"]):
                for key in ("ground", "music", "cloud", "cloudHeights", "wall"):
                    self.assertEqual(theme[key], shipped[key], key)
                self.assertEqual(theme["cloudColor"], shipped.get("cloudColor", WHITE))
                self.assertEqual(theme["sun"], shipped.get("sun", True), "sun")
                layers = [{"name": l["name"], "sprite": l["sprite"],
                           "size": [l["width"], l["height"]], "y": l["y"], "order": l["order"],
                           "step": l["step"], "color": l["color"]} for l in theme["layers"]]
                expected = [dict(l, color=l.get("color", WHITE)) for l in shipped["layers"]]
                self.assertEqual(layers, expected, "the far layers")


if __name__ == "__main__":
    unittest.main()
