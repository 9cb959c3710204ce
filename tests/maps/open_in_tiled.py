"""Every map opens in Tiled and Tiled writes it back as it was (but for where its tile sets
are, which Tiled gives from the file it writes): the maps are what Tiled itself saves, so
saving one in Tiled changes nothing make-levels reads. Skipped (77) where Tiled is missing."""
import glob
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def main():
    tiled = shutil.which("tiled")
    if tiled is None:
        print("no tiled on the PATH: skipped")
        return 77
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    out_dir = tempfile.mkdtemp(prefix="tumbix-tiled-")
    failures = []
    try:
        for path in sorted(glob.glob(os.path.join(ROOT, "maps", "*.tmj"))):
            out = os.path.join(out_dir, os.path.basename(path))
            p = subprocess.run([tiled, "--export-map", "json", path, out], env=env,
                               capture_output=True, text=True, timeout=120)
            name = os.path.relpath(path, ROOT)
            if p.returncode != 0 or not os.path.exists(out):
                failures.append(f"{name}: Tiled could not open it: {p.stderr.strip()}")
                continue
            with open(path) as f:
                ours = json.load(f)
            with open(out) as f:
                theirs = json.load(f)
            for m in (ours, theirs):
                for ts in m.get("tilesets", []):
                    ts["source"] = os.path.basename(ts["source"])
            if ours != theirs:
                keys = [k for k in set(ours) | set(theirs) if ours.get(k) != theirs.get(k)]
                failures.append(f"{name}: Tiled writes it otherwise ({', '.join(sorted(keys))})")
    finally:
        shutil.rmtree(out_dir, ignore_errors=True)
    for f in failures:
        print(f, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
