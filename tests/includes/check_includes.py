#!/usr/bin/env python3
"""Checks who includes what under src/: the layers, internal headers and the field codecs.

- The engine never includes a game header; the game never includes SDL, Box2D, OpenAL or SQLite.
- A folder's internal headers (engine/<area>/detail/*, engine/physics/physics_impl.h) are
  included only by that folder's own files (tests and benchmarks may look inside).
- The field codecs (engine/core/reflect.h, engine/ui/binding_codec.h), heavy to compile, are
  included only by registration files (register_<area>.cpp), the content loader, the codecs' own
  files and the inspection tools of src/app.
Prints FILE:LINE: what is wrong, for each break, and exits 1 if there is any.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "../.."))
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
LIBRARIES = ("SDL", "box2d/", "AL/", "sqlite3")
INTERNAL = {"engine/physics/physics_impl.h": "engine/physics/"}
CODECS = ("engine/core/reflect.h", "engine/ui/binding_codec.h")
CODEC_USERS = ("engine/content/loader.cpp", "engine/core/reflect.cpp", "engine/ui/binding_codec.h")


def owner_of_internal(header):
    """The folder whose own files alone may include `header`, or None for a public header."""
    if header in INTERNAL:
        return INTERNAL[header]
    m = re.match(r"(engine/[^/]+/)detail/", header)
    return m.group(1) if m else None


def problems(rel, line_no, kind, header):
    where = f"src/{rel}:{line_no}"
    if rel.startswith("engine/") and kind == '"' and header.startswith("game/"):
        yield f"{where}: the engine includes the game header {header}"
    if rel.startswith("game/") and kind == "<" and header.startswith(LIBRARIES):
        yield f"{where}: game code includes the library header <{header}>"
    owner = owner_of_internal(header)
    if kind == '"' and owner and not rel.startswith(owner):
        yield f"{where}: {header} is internal to {owner}"
    if kind == '"' and header in CODECS:
        name = os.path.basename(rel)
        if not (name.startswith("register_") or rel in CODEC_USERS or rel.startswith("app/")):
            yield (f"{where}: includes {header}; a component's descriptions go in its folder's "
                   "register_<area>.cpp")


def main():
    found = []
    src = os.path.join(ROOT, "src")
    for folder, _, files in os.walk(src):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(folder, f)
            rel = os.path.relpath(path, src).replace(os.sep, "/")
            with open(path, encoding="utf-8") as text:
                for n, line in enumerate(text, 1):
                    m = INCLUDE.match(line)
                    if m:
                        found.extend(problems(rel, n, m.group(1), m.group(2)))
    for p in found:
        print(p)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
