#!/usr/bin/env bash
# Crashes of the machine, simulated: the game plays on a data folder in a small file system
# (ext4, XFS) whose image lives on an outer file system of its own; at random moments the outer
# one is frozen and the image copied, which is what the storage held had the machine stopped
# then. Each copy is mounted (its journal replayed, as after a reboot) and must hold a readable
# save file (never one of length 0 or cut short), a preference store that opens clean, and the
# game started on it must come up with the save's values.
#   os_crash.sh TUMBIX REPLAYS WORKDIR CRASHES_PER_FILE_SYSTEM [SEED]
# Needs root, loop devices, fsfreeze and mkfs.ext4 (mkfs.xfs for XFS); exits 77 (skipped) where
# the machine does not allow it.
set -uo pipefail
tumbix=$(realpath "$1")
replays=$(realpath "$2")
work=$3
crashes=${4:-100}
RANDOM=${5:-1}

skip() {
  echo "skipped: $*"
  exit 77
}
[ "$(id -u)" -eq 0 ] || skip "needs root"
for tool in losetup fsfreeze mkfs.ext4 mount umount; do
  command -v "$tool" >/dev/null || skip "no $tool"
done
losetup -f >/dev/null 2>&1 || skip "no free loop device"
file_systems=(ext4)
if command -v mkfs.xfs >/dev/null; then file_systems+=(xfs); else echo "no mkfs.xfs: XFS skipped"; fi

# What an earlier run killed outright (no trap runs on SIGKILL) left mounted under WORKDIR.
if [ -d "$work" ]; then
  findmnt -rn -o TARGET | grep -F "$(realpath "$work")/" | sort -r | while read -r m; do
    umount -l "$m"
  done
  losetup -a | grep -F "($(realpath "$work")/" | cut -d: -f1 | xargs -r -n1 losetup -d
fi
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
outer=$work/outer
mounts=()
loops=()
failures=0
game=""
# A run stopped part-way (a test timeout, ^C) must not leave the outer file system frozen or
# mounts and loop devices behind: the game is stopped first, so nothing holds a mount busy.
cleanup() {
  fsfreeze -u "$outer" 2>/dev/null
  [ -n "$game" ] && kill "$game" 2>/dev/null && wait "$game" 2>/dev/null
  for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
    umount "${mounts[i]}" 2>/dev/null || umount -l "${mounts[i]}" 2>/dev/null
  done
  for l in "${loops[@]}"; do losetup -d "$l" 2>/dev/null; done
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# attach IMAGE: puts it on a free loop device, named in $attached. Not called in a $(...)
# subshell, or cleanup would never learn of the device.
attach() {
  attached=$(losetup -f --show "$1") || return 1
  loops+=("$attached")
}

# detach DEVICE: and forgets it, so cleanup never detaches a number another run has taken since.
detach() {
  losetup -d "$1" 2>/dev/null
  local kept=() l
  for l in "${loops[@]}"; do [ "$l" = "$1" ] || kept+=("$l"); done
  loops=("${kept[@]}")
}

# The outer file system: only it is ever frozen, never the machine's own.
mkdir -p "$outer"
truncate -s 1200M "$work/outer.img"
mkfs.ext4 -q -F "$work/outer.img" || skip "mkfs.ext4 failed"
attach "$work/outer.img" || skip "losetup failed"
outer_loop=$attached
mount "$outer_loop" "$outer" || skip "cannot mount a loop device here"
mounts+=("$outer")

# One game run on DIR, in the background; its pid in $game.
play() {
  local dir=$1 day=$2
  case $((RANDOM % 4)) in
    0) "$tumbix" --headless --data-dir "$dir" --date "$day" --frames 240 ;;
    1) "$tumbix" --headless --data-dir "$dir" --replay "$replays/Level01-next.replay" ;;
    2) "$tumbix" --headless --data-dir "$dir" --replay "$replays/Hop.replay" ;;
    3) "$tumbix" --headless --data-dir "$dir" --replay "$replays/Level02.replay" ;;
  esac >/dev/null 2>>"$work/game.err" &
  game=$!
}

# check COPY FS: mounts the copy of the inner image and checks the latest data folder in it.
check() {
  local copy=$1 fs=$2 l mnt=$work/check
  mkdir -p "$mnt"
  attach "$copy" || {
    fail "$fs: cannot attach $copy"
    return
  }
  l=$attached
  local opts=""
  [ "$fs" = xfs ] && opts="-o nouuid"  # the original is still mounted with the same id
  if ! mount $opts "$l" "$mnt" 2>"$work/mount.err"; then
    fail "$fs: the copy does not mount: $(cat "$work/mount.err")"
    detach "$l"
    return
  fi
  local d
  d=$(ls -d "$mnt"/data.* 2>/dev/null | sort -t. -k2 -n | tail -n 1)
  local save=$d/Tumbix.tbx
  if [ -z "$d" ] || [ ! -e "$save" ]; then
    outcome[nosave]=$((${outcome[nosave]:-0} + 1))
  elif [ ! -s "$save" ]; then
    fail "$fs: $save is empty"
    cp "$save" "$work/failed-$fs-$n.tbx"
  elif ! values=$("$tumbix" save show "$save" 2>&1); then
    fail "$fs: $save does not read: $values"
    cp "$save" "$work/failed-$fs-$n.tbx"
  else
    outcome[readable]=$((${outcome[readable]:-0} + 1))
    [ -e "$save.bak" ] && "$tumbix" save show "$save.bak" >/dev/null 2>&1 &&
      outcome[withGoodCopy]=$((${outcome[withGoodCopy]:-0} + 1))
    # The next start: the game reads what the copy holds, and says nothing was lost.
    local summary diamonds
    summary=$("$tumbix" --headless --data-dir "$d" --scene GamePlay --level 0 --frames 5 \
      2>"$work/start.err" | tail -n 1)
    diamonds=$(sed -n 's/.*"diamonds":\(-\?[0-9]*\).*/\1/p' <<<"$values")
    case "$summary" in
      *"\"diamonds\":$diamonds"*) ;;
      *) fail "$fs: the game started with $summary, the save holds $values" ;;
    esac
    case "$summary" in
      *"could not be"*) fail "$fs: the game started with a notice: $summary" ;;
    esac
    grep -q "damaged" "$work/start.err" && fail "$fs: $(grep damaged "$work/start.err")"
  fi
  umount "$mnt"
  detach "$l"
}

declare -A outcome
n=0
start=$(date +%s)
for fs in "${file_systems[@]}"; do
  inner=$work/inner-$fs
  mkdir -p "$inner"
  image=$outer/$fs.img
  if [ "$fs" = xfs ]; then truncate -s 320M "$image"; else truncate -s 64M "$image"; fi
  "mkfs.$fs" -q $([ "$fs" = ext4 ] && echo -F) $([ "$fs" = xfs ] && echo -f) "$image" ||
    skip "mkfs.$fs failed"
  attach "$image"
  inner_loop=$attached
  mount "$inner_loop" "$inner" || skip "cannot mount $fs"
  mounts+=("$inner")
  install=0
  day=20240101
  dir=$inner/data.$install
  game=""
  for ((c = 0; c < crashes; c++)); do
    n=$((n + 1))
    # Now and then a fresh install: its first save and first daily check are crashed too.
    if ((RANDOM % 6 == 0)); then
      install=$((install + 1))
      dir=$inner/data.$install
    fi
    day=$(date -d "$day + 1 day" +%Y%m%d)
    play "$dir" "$day"
    # A moment in the run: most within its first second, where the first writes are.
    sleep "0.$(printf '%03d' $((RANDOM % 1000)))"
    fsfreeze -f "$outer"
    cp --sparse=always "$image" "$work/copy.img"
    fsfreeze -u "$outer"
    wait "$game"
    game=""
    check "$work/copy.img" "$fs"
    rm -f "$work/copy.img"
  done
  umount "$inner" && unset 'mounts[${#mounts[@]}-1]'
  detach "$inner_loop"
done

echo "os crashes: $n over ${file_systems[*]} in $(($(date +%s) - start)) s;" \
  "readable save $((${outcome[readable]:-0})) (with a readable last good copy" \
  "$((${outcome[withGoodCopy]:-0}))), no save yet $((${outcome[nosave]:-0}))," \
  "failures $failures"
exit $((failures > 0))
