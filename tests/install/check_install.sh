#!/usr/bin/env bash
# The installed game and its Debian package: check_install.sh BUILD_DIR WORKDIR
# cmake --install into a fresh prefix must give the program, its content and the freedesktop
# files (valid by their own validators), and the program must run from there; cpack must make
# a .deb holding the same under /usr, with the libraries' packages as its dependencies.
set -uo pipefail
build=$1
work=$2
failed=0
fail() {
  echo "FAIL: $*"
  failed=1
}
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log"
  exit 1
}
id=org.tumbix.Tumbix
for f in bin/tumbix share/tumbix/scenes/Menu.json share/applications/$id.desktop \
  share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg \
  share/icons/hicolor/48x48/apps/$id.png share/icons/hicolor/256x256/apps/$id.png; do
  [ -e "$prefix/$f" ] || fail "cmake --install gave no $f"
done
desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "the .desktop file"
appstreamcli validate --no-net --pedantic "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream.log" 2>&1 ||
  fail "the metainfo file: $(cat "$work/appstream.log")"
out=$(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY ALSOFT_DRIVERS=null \
  "$prefix/bin/tumbix" --headless --frames 60 --data-dir "$work/data" 2>"$work/stderr")
rc=$?
[ "$rc" -eq 0 ] && [[ "$out" == *'"frames":60'* ]] ||
  fail "the installed program: exit $rc, $out $(cat "$work/stderr")"

(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"
  exit 1
}
deb=$(ls "$work"/deb/tumbix_*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
  fail "cpack made no tumbix_*.deb"
else
  contents=$(dpkg-deb --contents "$deb")
  for f in ./usr/bin/tumbix ./usr/share/tumbix/scenes/Menu.json ./usr/share/applications/$id.desktop \
    ./usr/share/metainfo/$id.metainfo.xml; do
    grep -q " $f\$" <<<"$contents" || fail "the package holds no $f"
  done
  depends=$(dpkg-deb --field "$deb" Depends)
  for p in libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libopenal1 libbox2d2 libsqlite3-0 \
    fonts-dejavu-core; do
    [[ "$depends" == *"$p"* ]] || fail "the package does not depend on $p: $depends"
  done
fi
[ "$failed" -eq 0 ] && echo "ok: $deb"
exit "$failed"
