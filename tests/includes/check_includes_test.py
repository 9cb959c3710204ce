#!/usr/bin/env python3
"""The include check finds each kind of break, naming the file and line, and passes the allowed."""
import os
import subprocess
import sys
import tempfile

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_includes.py")

# (file under src/, its text, the message expected, or None when it is allowed)
CASES = [
    ("engine/render/a.cpp", '#include "game/common/hub.h"\n',
     "src/engine/render/a.cpp:1: the engine includes the game header game/common/hub.h"),
    ("game/props/b.cpp", "#include <box2d/box2d.h>\n",
     "src/game/props/b.cpp:1: game code includes the library header <box2d/box2d.h>"),
    ("game/props/c.cpp", "\n#include <SDL.h>\n",
     "src/game/props/c.cpp:2: game code includes the library header <SDL.h>"),
    ("engine/ui/d.cpp", '#include "engine/core/detail/world_core.h"\n',
     "src/engine/ui/d.cpp:1: engine/core/detail/world_core.h is internal to engine/core/"),
    ("game/play/e.cpp", '#include "engine/physics/physics_impl.h"\n',
     "src/game/play/e.cpp:1: engine/physics/physics_impl.h is internal to engine/physics/"),
    ("game/play/f.cpp", '#include "engine/core/reflect.h"\n',
     "src/game/play/f.cpp:1: includes engine/core/reflect.h; a component's descriptions go in "
     "its folder's register_<area>.cpp"),
    ("engine/core/scene_object.cpp", '#include "engine/core/detail/world_core.h"\n', None),
    ("engine/physics/body.cpp", '#include "engine/physics/physics_impl.h"\n', None),
    ("game/play/register_play.cpp", '#include "engine/core/reflect.h"\n', None),
    ("app/inspect.cpp", '#include "engine/core/reflect.h"\n', None),
    ("engine/audio/g.cpp", "#include <AL/al.h>\n", None),
]


def main():
    with tempfile.TemporaryDirectory() as root:
        for rel, text, _ in CASES:
            path = os.path.join(root, "src", rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        run = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    lines = set(run.stdout.splitlines())
    expected = {m for _, _, m in CASES if m}
    failed = False
    for m in sorted(expected - lines):
        print("not reported:", m)
        failed = True
    for m in sorted(lines - expected):
        print("reported but allowed:", m)
        failed = True
    if run.returncode != 1:
        print("exit code", run.returncode, "where 1 was expected")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
