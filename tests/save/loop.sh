#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavi developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Usage: loop.sh power_cut|full_disk SAVE_PROBE
# Saves on file systems of their own, in image files mounted through loop devices.
# Needs root; skipped (77) with the reason where root, a loop device, the file
# system's tools or a mount cannot be had. Every mount and loop device is undone on
# the way out, whatever happens.
#
# power_cut: on ext4, a save over a list (renamed over it), a save over a list with
#   a second name (written in place) and a save under a new name, each with the
#   power cut (EXT4_IOC_SHUTDOWN without flushing the journal) right after the save
#   returned and one and two seconds later; after mounting again the list is the new
#   one and nothing is left beside it.
# full_disk: on ext4 and btrfs, saves that do not fit are refused before the list
#   changes ("ｽﾄﾘｰﾑへの書き込みｴﾗｰ", the list and the folder as they were): a list
#   written in place that grows past the free room, a new file renamed over a list,
#   and on btrfs (copy-on-write: bytes written over old ones need room too) a list
#   written in place over itself at the same size. With the room there, the same
#   saves succeed.
set -uo pipefail
what=${1:?usage: loop.sh power_cut|full_disk SAVE_PROBE}
probe=${2:?usage: loop.sh power_cut|full_disk SAVE_PROBE}

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" -eq 0 ] || skip "needs root for loop devices and mounts"
command -v losetup >/dev/null || skip "losetup is missing"

work=$(mktemp -d)
mnt=$work/mnt
mkdir "$mnt"
dev=""
# shellcheck disable=SC2317 # run by the trap
cleanup() {
  if mountpoint -q "$mnt"; then umount "$mnt" || umount -l "$mnt"; fi
  [ -n "$dev" ] && losetup -d "$dev" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

lines() { # lines PREFIX COUNT
  local i
  for ((i = 0; i < $2; i++)); do printf '%sq%06d\r\n%sa%06d\r\n' "$1" "$i" "$1" "$i"; done
}

# make_fs TYPE MEGABYTES: an image with a file system of that type on a loop device
# of its own, mounted on $mnt. Returns 1, the reason in $reason, where it cannot be
# had.
reason=
make_fs() {
  local type=$1 size=$2
  rm -f "$work/fs.img"
  truncate -s "${size}M" "$work/fs.img"
  case $type in
    ext4) command -v mkfs.ext4 >/dev/null || { reason="mkfs.ext4 is missing"; return 1; }
          # Inode tables and journal written out now: no initialisation goes on in the
          # background of the saves and the power cuts.
          mkfs.ext4 -q -F -E lazy_itable_init=0,lazy_journal_init=0 "$work/fs.img" >/dev/null ||
            { reason="mkfs.ext4 failed"; return 1; } ;;
    btrfs) command -v mkfs.btrfs >/dev/null || { reason="mkfs.btrfs is missing (btrfs-progs)"; return 1; }
           mkfs.btrfs -q -f "$work/fs.img" >/dev/null 2>&1 || { reason="mkfs.btrfs failed"; return 1; } ;;
  esac
  # Other tests may take loop devices meanwhile: a few tries.
  for _ in 1 2 3 4 5; do
    dev=$(losetup -f --show "$work/fs.img" 2>/dev/null) && break
    dev=""
    sleep 0.2
  done
  [ -n "$dev" ] || { reason="no free loop device"; return 1; }
  mount -t "$type" "$dev" "$mnt" 2>/dev/null || { reason="cannot mount $type (no kernel support here?)"; return 1; }
  return 0
}

drop_fs() {
  mountpoint -q "$mnt" && umount "$mnt"
  [ -n "$dev" ] && losetup -d "$dev"
  dev=""
}

entries() {
  local f out=""
  for f in "$mnt"/* "$mnt"/.[!.]*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    [ "${f##*/}" = lost+found ] || out+="${f##*/} "
  done
  printf '%s' "$out"
}

power_cut() {
  make_fs ext4 64 || skip "$reason"
  lines old 2000 >"$work/old"
  lines new 3000 >"$work/new"
  local route delay out expected
  for delay in 0 1 2; do
    for route in over inplace new; do
      find "$mnt" -mindepth 1 -maxdepth 1 ! -name lost+found -exec rm -rf {} +
      [ "$route" != new ] && cp "$work/old" "$mnt/list.dat"
      [ "$route" = inplace ] && ln "$mnt/list.dat" "$mnt/second.dat"
      sync -f "$mnt" # the old state is on the disk
      out=$("$probe" save "$mnt/list.dat" "$work/new" 2>&1)
      [ "$out" = saved ] || fail "$route: the save itself failed: $out"
      sleep "$delay"
      "$probe" shutdown "$mnt" || { fail "cannot cut the power (EXT4_IOC_SHUTDOWN)"; break 2; }
      if ! umount "$mnt" || ! mount -t ext4 "$dev" "$mnt"; then
        fail "cannot mount again after the cut"
        break 2
      fi
      expected="list.dat "
      [ "$route" = inplace ] && expected="list.dat second.dat "
      if [ ! -e "$mnt/list.dat" ]; then
        fail "$route, cut ${delay}s after the save: the list is gone (left: $(entries))"
      elif cmp -s "$mnt/list.dat" "$work/old"; then
        fail "$route, cut ${delay}s after the save: the old list is back (left: $(entries))"
      elif ! cmp -s "$mnt/list.dat" "$work/new"; then
        fail "$route, cut ${delay}s after the save: the list is neither old nor new" \
          "($(stat -c %s "$mnt/list.dat") bytes, the new list $(stat -c %s "$work/new");" \
          "$(cmp "$mnt/list.dat" "$work/new" 2>&1 | head -1); left: $(entries))"
      elif [ "$(entries)" != "$expected" ]; then
        fail "$route, cut ${delay}s after the save: left $(entries)"
      else
        echo "ok: $route, power cut ${delay}s after the save: the new list"
      fi
    done
  done
  drop_fs
}

# fill LEAVE_KB: fills the file system but for about LEAVE_KB kilobytes.
fill() {
  dd if=/dev/zero of="$mnt/filler" bs=1M status=none 2>/dev/null
  sync -f "$mnt"
  local size
  size=$(stat -c %s "$mnt/filler")
  truncate -s $((size - $1 * 1024)) "$mnt/filler"
  sync -f "$mnt"
}

free_kb() { df -k --output=avail "$mnt" | tail -1 | tr -d ' '; }

# refused TYPE CASE OLD NEW ROUTE: the save must be refused and change nothing.
refused() {
  local type=$1 name=$2 old=$3 new=$4 route=$5 before out was=$failures
  before=$(entries)
  out=$("$probe" save "$mnt/list.dat" "$new" 2>&1)
  if [ "$out" != $'failed\tｽﾄﾘｰﾑへの書き込みｴﾗｰ' ]; then
    fail "$type, $name ($(free_kb) kB free): not refused as a write error: $out"
  fi
  cmp -s "$mnt/list.dat" "$old" || fail "$type, $name: the list changed"
  [ "$route" = inplace ] && ! [ "$mnt/list.dat" -ef "$mnt/second.dat" ] && fail "$type, $name: the list lost its second name"
  [ "$(entries)" = "$before" ] || fail "$type, $name: the folder changed: $(entries)"
  [ "$failures" -eq "$was" ] && echo "ok: $type, $name: refused, the list unchanged"
}

saved() {
  local type=$1 name=$2 new=$3 out
  out=$("$probe" save "$mnt/list.dat" "$new" 2>&1)
  if [ "$out" = saved ] && cmp -s "$mnt/list.dat" "$new"; then
    echo "ok: $type, $name: saved with the room there"
  else
    fail "$type, $name: not saved with the room there ($(free_kb) kB free): $out"
  fi
}

full_disk() {
  local type ran=0 size
  lines old 50000 >"$work/old4"   # about 1.6 MB
  lines neu 50000 >"$work/new4"   # the same size, other bytes
  lines new 200000 >"$work/big"   # about 6.4 MB
  for type in ext4 btrfs; do
    size=64
    [ "$type" = btrfs ] && size=256
    if ! make_fs "$type" "$size"; then
      echo "SKIP $type: $reason"
      drop_fs 2>/dev/null
      continue
    fi
    ran=$((ran + 1))

    # In place, growing past the room: the copy fits, the new content does not.
    cp "$work/old4" "$mnt/list.dat"
    ln "$mnt/list.dat" "$mnt/second.dat"
    fill 4096
    refused "$type" "in place, growing past the room" "$work/old4" "$work/big" inplace
    # Renamed over: the new file does not fit.
    rm "$mnt/second.dat"
    refused "$type" "renamed over, the new list too large" "$work/old4" "$work/big" rename
    rm -f "$mnt/filler"
    sync -f "$mnt"
    saved "$type" "renamed over" "$work/big"

    # In place at the same size, with room for the copy but not for a second copy of
    # the bytes: enough on ext4, which writes over them where they lie; on btrfs the
    # bytes written over take new room.
    find "$mnt" -mindepth 1 -maxdepth 1 ! -name lost+found -exec rm -rf {} +
    cp "$work/old4" "$mnt/list.dat"
    ln "$mnt/list.dat" "$mnt/second.dat"
    fill 2560
    if [ "$type" = btrfs ]; then
      refused "$type" "in place over itself at the same size" "$work/old4" "$work/new4" inplace
      rm -f "$mnt/filler"
      sync -f "$mnt"
    fi
    saved "$type" "in place over itself at the same size" "$work/new4"
    drop_fs
  done
  [ "$ran" -gt 0 ] || skip "no file system could be had"
}

case $what in
  power_cut) power_cut ;;
  full_disk) full_disk ;;
  *) echo "unknown case $what"; exit 2 ;;
esac
if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
exit 0
