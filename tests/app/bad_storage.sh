#!/usr/bin/env bash
# The whole game, headless, over data folders that fail at run time:
#   bad_storage.sh TUMBIX REPLAYS WORKDIR plain|mounts
# plain:  a data folder that cannot be created; a save file from a later version (other member
#         types).
# mounts: a read-only data folder and a full disk (a small tmpfs), each in a mount namespace of
#         its own (unshare); exits 77 (skipped) where namespaces are not available.
# In every case the game must run to its end, tell the player at most once that progress could
# not be saved (the summary counts notices), and keep what the folder already held.
set -uo pipefail
tumbix=$1
replays=$2
work=$3
which=$4
notice='"Progress could not be saved":1'
failed=0

fail() {
  echo "FAIL: $*"
  failed=1
}

# run DIR ARGS... : the game's summary line on stdout; a crash or a failed replay fails the case
run() {
  local dir=$1
  shift
  local out rc
  out=$("$tumbix" --headless --data-dir "$dir" "$@" 2>"$work/stderr")
  rc=$?
  if [ "$rc" -ne 0 ]; then
    fail "tumbix $* exited with $rc: $(tail -n 5 "$work/stderr")"
  fi
  printf '%s\n' "$out" | tail -n 1
}

expect_in() {
  case "$2" in
    *"$1"*) ;;
    *) fail "$3: expected $1 in $2" ;;
  esac
}

expect_not_in() {
  case "$2" in
    *"$1"*) fail "$3: did not expect $1 in $2" ;;
  esac
}

save_values() { "$tumbix" save show "$1/Tumbix.tbx" 2>&1; }

# Progress to keep: level 0 at three stars, 5 diamonds.
make_progress() {
  run "$1" --replay "$replays/Level01-next.replay" >/dev/null
}

plain() {
  # A data folder that cannot be made: a file stands where a folder on its way should be.
  touch "$work/file"
  local out
  out=$(run "$work/file/data" --frames 300)
  expect_in "$notice" "$out" "unmakeable folder"

  # A save file written by a later version, whose diamonds are a 64-bit number: unreadable here,
  # kept aside whole, and the game starts from its initial values without a notice.
  local dir=$work/future
  mkdir -p "$dir"
  make_progress "$dir"
  python3 - "$dir/Tumbix.tbx" <<'EOF'
import sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
assert b[187] == 0x08, 'diamonds member type not where expected'
b[187] = 0x09  # Int64
at = b.index(b'\x05\x00\x00\x00', 190)
b[at + 4:at + 4] = b'\x00\x00\x00\x00'
open(p, 'wb').write(b)
EOF
  cp "$dir/Tumbix.tbx" "$work/future.tbx"
  out=$(run "$dir" --frames 120)
  # The last good copy beside it holds the 5 diamonds of the replay; the player is told once.
  expect_in '"diamonds":5' "$out" "future save file"
  expect_in '"Your saved progress could not be read. It was kept as Tumbix.tbx.unreadable-' "$out" \
    "future save file"
  expect_in '; starting from its last good copy.":1' "$out" "future save file"
  expect_not_in "$notice" "$out" "future save file"
  local aside
  aside=$(ls "$dir"/Tumbix.tbx.unreadable-* 2>/dev/null | head -n 1)
  if [ -z "$aside" ] || ! cmp -s "$aside" "$work/future.tbx"; then
    fail "future save file: not kept aside whole"
  fi
  expect_in '"diamonds":5' "$(save_values "$dir")" "future save file: the new save"

  # With no readable last good copy either, the game starts from its initial values, and says so.
  cp "$work/future.tbx" "$dir/Tumbix.tbx"
  printf 'x' >"$dir/Tumbix.tbx.bak"
  out=$(run "$dir" --frames 120)
  expect_in '"diamonds":0' "$out" "future save file, no copy"
  expect_in '; starting from a new save.":1' "$out" "future save file, no copy"
}

read_only() {
  local dir=$work/ro
  mkdir -p "$dir"
  make_progress "$dir"
  cp -a "$dir" "$work/ro.before"
  local out
  out=$(unshare -rm bash -c '
    mount --bind "$1" "$1" && mount -o remount,ro,bind "$1" || exit 9
    "$2" --headless --data-dir "$1" --scene GamePlay --level 1 --frames 300' _ "$dir" "$tumbix" \
    2>"$work/stderr" | tail -n 1)
  # What the store held is still read: the three stars of level 0 and the 5 diamonds.
  expect_in '"starsTotal":3' "$out" "read-only folder"
  expect_in '"diamonds":5' "$out" "read-only folder"
  expect_in "$notice" "$out" "read-only folder"
  diff -r "$dir" "$work/ro.before" >/dev/null || fail "read-only folder: files changed"
}

full_disk() {
  # Level 1 played through, then the level-complete window's next-level control (where
  # Level01-next takes it), which writes the level record.
  # The tap comes two seconds after the replay's own end, once the window has counted the score.
  awk '/^frames / { n = $2; next }
       /^expect / { next }
       /^frame / && !done { print "frames " n + 224; print "expect level == 2"; done = 1 }
       { print }
       END { print "frame " n + 124; print "pointer down 1 793 127"
             print "frame " n + 126; print "pointer up 1 793 127" }' \
    "$replays/Hop.replay" >"$work/hop-next.replay"
  local out
  out=$(unshare -rm bash -c '
    set -e
    mnt=$1 tumbix=$2 replays=$3
    mkdir -p "$mnt"
    mount -t tmpfs -o size=512k tmpfs "$mnt"
    d=$mnt/data
    "$tumbix" --headless --data-dir "$d" --replay "$replays/Level01-next.replay" >/dev/null 2>&1
    cp "$d/Tumbix.tbx" "$mnt/../full-before.tbx"
    dd if=/dev/zero of="$mnt/filler" bs=4k 2>/dev/null || true
    # The daily reward window sets both dates, so the save file must grow; level 1 (Hop) then
    # asks for a new level record. Neither fits.
    "$tumbix" --headless --data-dir "$d" --date 20240116 --frames 120 2>/dev/null | tail -n 1
    "$tumbix" --headless --data-dir "$d" --replay "$mnt/../hop-next.replay" 2>/dev/null | tail -n 1
    "$tumbix" save show "$d/Tumbix.tbx"
    rm "$mnt/filler"
    "$tumbix" --headless --data-dir "$d" --scene GamePlay --level 1 --frames 10 2>/dev/null |
      tail -n 1
  ' _ "$work/mnt" "$tumbix" "$replays" 2>"$work/stderr")
  local menu hop saved after
  menu=$(sed -n 1p <<<"$out")
  hop=$(sed -n 2p <<<"$out")
  saved=$(sed -n 3p <<<"$out")
  after=$(sed -n 4p <<<"$out")
  expect_in "$notice" "$menu" "full disk, menu"
  expect_in '"level":2' "$hop" "full disk, level 1"
  expect_in "$notice" "$hop" "full disk, level 1"
  # The save file reads and holds what fitted: level 1's reward of 7 diamonds, 5 and 2 for its
  # score (a record of the same length goes over the file in place, which needs no space), not
  # the grown record with the dates. Level 0's stars are still in the store.
  expect_in '"diamonds":12' "$saved" "full disk, save file"
  expect_in '"curDate":""' "$saved" "full disk, save file"
  expect_in '"starsTotal":3' "$after" "full disk, after space was freed"
  expect_not_in '"notices"' "$after" "full disk, after space was freed"
}

rm -rf "$work"
mkdir -p "$work"
case "$which" in
  plain) plain ;;
  mounts)
    if ! unshare -rm true 2>/dev/null; then
      echo "mount namespaces are not available here; skipped"
      exit 77
    fi
    read_only
    full_disk
    ;;
  *)
    echo "usage: bad_storage.sh TUMBIX REPLAYS WORKDIR plain|mounts"
    exit 2
    ;;
esac
[ "$failed" -eq 0 ] && echo "bad storage ($which): all cases passed"
exit "$failed"
