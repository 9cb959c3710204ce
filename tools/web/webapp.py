"""Makes build/web an installable web app once emscripten has built it: the manifest and the
icons beside the page, the service worker and the page stamped with the build's id (a hash of
what is served), and a gzip copy of every file worth compressing for tools/web/serve.
  webapp.py WEB_DIR
"""

import gzip
import hashlib
import os
import shutil
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ICONS = os.path.join(HERE, "..", "..", "packaging", "icons")
PLACEHOLDER = "@TUMBIX_BUILD@"
GAME = ["tumbix.js", "tumbix.wasm", "tumbix.data"]
COMPRESSED = ["tumbix.html", *GAME, "sw.js", "manifest.webmanifest"]


def main(web):
    for size in (64, 192, 512):
        shutil.copyfile(os.path.join(ICONS, f"tumbix-{size}.png"), os.path.join(web, f"icon-{size}.png"))
    shutil.copyfile(os.path.join(HERE, "manifest.webmanifest"), os.path.join(web, "manifest.webmanifest"))
    # The page as emscripten wrote it is kept: a later run without a new link stamps it again.
    page_path = os.path.join(web, "tumbix.html")
    kept = os.path.join(web, "tumbix.html.unstamped")
    with open(page_path, encoding="utf-8") as f:
        page = f.read()
    if PLACEHOLDER in page:
        shutil.copyfile(page_path, kept)
    else:
        with open(kept, encoding="utf-8") as f:
            page = f.read()
    script = 'src="tumbix.js"'
    if script not in page:
        sys.exit(f"webapp.py: {page_path} does not load tumbix.js")
    page = page.replace(script, f'src="tumbix.js?v={PLACEHOLDER}"')
    with open(os.path.join(HERE, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    h = hashlib.sha256()
    for name in [*GAME, "manifest.webmanifest", "icon-64.png", "icon-192.png", "icon-512.png"]:
        with open(os.path.join(web, name), "rb") as f:
            h.update(name.encode() + b"\0" + f.read())
    h.update(page.encode() + worker.encode())
    build = h.hexdigest()[:16]
    for name, text in (("tumbix.html", page), ("sw.js", worker)):
        with open(os.path.join(web, name), "w", encoding="utf-8") as f:
            f.write(text.replace(PLACEHOLDER, build))
    for name in COMPRESSED:
        path = os.path.join(web, name)
        with open(path, "rb") as f, open(path + ".gz.part", "wb") as out:
            # mtime 0: the same build gives the same bytes.
            with gzip.GzipFile(filename="", mode="wb", compresslevel=9, fileobj=out, mtime=0) as z:
                shutil.copyfileobj(f, z)
        os.replace(path + ".gz.part", path + ".gz")
    print(f"tools/web/build: web app build {build}")


if __name__ == "__main__":
    main(sys.argv[1])
