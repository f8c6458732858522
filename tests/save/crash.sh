#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavi developers
# SPDX-License-Identifier: GPL-3.0-or-later

# Usage: crash.sh SAVE_PROBE
# Crash consistency of a save, from outside the program. For each case (a save over
# a list renamed over it; over a list written in place through a second hard link;
# under a new name; lists that grow and that shrink; with and without unnamed
# temporary files) the save's system calls are listed once with strace, then the
# save is run again and again:
#  - killed (SIGKILL) at each of its system calls in turn: the list is then exactly
#    the old one or exactly the new one, or (in place only) NAME.tavi-backup holds
#    exactly the old one; nothing else is left but NAME.tavi-backup* holding the old
#    list and NAME.tavi-save* (a save that did not finish: the complete new list, or
#    without unnamed files part of either list), and only beside a whole list;
#  - failed with EIO and with ENOSPC at each of them (and, for the calls that store
#    bytes, at every later one of their kind as well): the save reports, with the
#    family's message, the list in memory is unchanged, and the file is old or new,
#    or the report names the copy holding the old list; a save that reports success
#    left the new list and nothing else.
# Skipped (77) with the reason where strace cannot trace here.
set -uo pipefail
probe=${1:?usage: crash.sh SAVE_PROBE}

if ! command -v strace >/dev/null; then
  echo "SKIP: strace is not installed (scripts/install-deps installs it)"
  exit 77
fi
if ! strace -f -o /dev/null true 2>/dev/null; then
  echo "SKIP: strace cannot trace here (ptrace refused)"
  exit 77
fi

traced_asan_options="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
strace() { ASAN_OPTIONS=$traced_asan_options command strace "$@"; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dir=$work/d
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The lists: a few words, and enough for several writes and several copy reads.
lines() { # lines PREFIX COUNT
  local i
  for ((i = 0; i < $2; i++)); do printf '%sq%d\r\n%sa%d\r\n' "$1" "$i" "$1" "$i"; done
}
lines old 3 >"$work/old-small"
lines new 4 >"$work/new-small"
lines old 40000 >"$work/old-big"  # about 0.6 MB
lines new 90000 >"$work/new-big"  # about 1.4 MB: two writes of a megabyte at most

# Syscalls whose failure no kernel reports as EIO or ENOSPC (memory, ids): killed at,
# not failed at.
no_error='^(mmap|munmap|mremap|brk|madvise|mprotect|getpid|gettid|getuid|geteuid|getgid|getegid|exit_group|rt_sigprocmask|rt_sigaction)$'

setup() { # setup ROUTE OLD
  rm -rf "$dir"
  mkdir "$dir"
  if [ "$1" != new ]; then
    cp "$2" "$dir/list.dat"
    [ "$1" = inplace ] && ln "$dir/list.dat" "$dir/second.dat"
  fi
  return 0
}

same() { cmp -s "$1" "$2"; }

# What is left in the folder besides the list (and its second name).
others() {
  local f
  for f in "$dir"/* "$dir"/.[!.]*; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    case ${f##*/} in list.dat | second.dat) ;; *) echo "$f" ;; esac
  done
}

# Checks the folder after a kill; $1 the case's name, $2 route, $3 old, $4 new,
# $5 "partial" where a named temporary file may hold part of the new list. Sets
# state: what the list holds (old, new, absent, mixed).
state=
check_killed() {
  local what=$1 route=$2 old=$3 new=$4 partial=$5 f backup_ok=no saves=no
  if [ "$route" = new ] && [ ! -e "$dir/list.dat" ]; then
    state=absent
  elif same "$dir/list.dat" "$old"; then
    state=old
  elif same "$dir/list.dat" "$new"; then
    state=new
  else
    state=mixed
  fi
  if [ "$route" = inplace ] && ! [ "$dir/list.dat" -ef "$dir/second.dat" ]; then
    fail "$what: the list lost its second name"
  fi
  while read -r f; do
    [ -n "$f" ] || continue
    case ${f##*/} in
      list.dat.tavi-backup*)
        if same "$f" "$old"; then backup_ok=yes; else fail "$what: ${f##*/} is not the old list"; fi ;;
      list.dat.tavi-save*)
        # A save that did not finish: the list itself must be whole.
        saves=yes
        if [ "$partial" != partial ]; then
          same "$f" "$new" || fail "$what: ${f##*/} is not the new list"
        elif ! cmp -s -n "$(stat -c %s "$f")" "$f" "$new" && ! cmp -s -n "$(stat -c %s "$f")" "$f" "$old"; then
          fail "$what: ${f##*/} is part of neither list"
        fi ;;
      *) fail "$what: left ${f##*/}" ;;
    esac
  done < <(others)
  if [ "$state" = mixed ] && [ "$saves" = yes ]; then
    fail "$what: a save left unfinished, and the list is neither old nor new"
  fi
  if [ "$state" = mixed ]; then
    if [ "$route" != inplace ]; then
      fail "$what: the list is neither old nor new"
    elif [ "$backup_ok" != yes ]; then
      fail "$what: the list is neither old nor new and no copy holds the old one"
    fi
  fi
}

# Checks the folder after an injected error; $6 the probe's output.
check_failed() {
  local what=$1 route=$2 old=$3 new=$4 out=$6 status message copy="" f
  status=${out%%$'\t'*}
  message=${out#*$'\t'}
  if [[ $out == *"list changed"* ]]; then
    fail "$what: the list in memory changed"
  fi
  case $status in
    saved)
      same "$dir/list.dat" "$new" || fail "$what: reported saved, but the file is not the new list"
      [ -z "$(others)" ] || fail "$what: reported saved, but left $(others | tr '\n' ' ')"
      return ;;
    failed) ;;
    *) fail "$what: neither saved nor a report: $out"; return ;;
  esac
  case $message in
    "ﾌｧｲﾙ $dir/list.dat を作成できません" | "ｽﾄﾘｰﾑへの書き込みｴﾗｰ") ;;
    "ｽﾄﾘｰﾑへの書き込みｴﾗｰ. 元のﾘｽﾄは ﾌｧｲﾙ "*" に残っています")
      copy=${message#*ﾌｧｲﾙ }
      copy=${copy% に残っています}
      if ! same "$copy" "$old"; then fail "$what: the report names $copy, which is not the old list"; fi ;;
    *) fail "$what: unexpected message: $message" ;;
  esac
  if [ -z "$copy" ]; then
    if [ "$route" = new ]; then
      [ ! -e "$dir/list.dat" ] || same "$dir/list.dat" "$new" || fail "$what: a new file that is not the new list"
    elif ! same "$dir/list.dat" "$old" && ! same "$dir/list.dat" "$new"; then
      fail "$what: reported without a copy, and the list is neither old nor new"
    fi
  fi
  while read -r f; do
    [ -n "$f" ] && [ "$f" != "$copy" ] && fail "$what: left ${f##*/} (the report: $message)"
  done < <(others)
  if [ "$route" = inplace ] && ! [ "$dir/list.dat" -ef "$dir/second.dat" ]; then
    fail "$what: the list lost its second name"
  fi
}

run_case() { # run_case ROUTE OLD NEW OPTIONS...
  local route=$1 old=$2 new=$3
  shift 3
  local opts=("$@") what="$route ${old##*/}->${new##*/} ${*:-}" partial=whole
  [[ " ${opts[*]:-} " == *" --no-tmpfile "* ]] && partial=partial

  # Once untraced, where a sanitizer build also checks for leaks (LeakSanitizer
  # cannot work under ptrace: the traced runs go without it).
  setup "$route" "$old"
  if ! "$probe" save "$dir/list.dat" "$new" "${opts[@]}" >"$work/out" 2>&1; then
    fail "$what: the save fails: $(cat "$work/out")"
    return
  fi

  # The save's system calls: each as NAME and its count among all calls of that name
  # up to there, which is what strace's when= counts.
  setup "$route" "$old"
  if ! strace -f -qq -o "$work/trace" "$probe" save "$dir/list.dat" "$new" "${opts[@]}" >"$work/out" 2>&1; then
    fail "$what: the save fails without anything injected: $(cat "$work/out")"
    return
  fi
  same "$dir/list.dat" "$new" || fail "$what: the save did not write the new list"
  mapfile -t calls < <(awk '
    { sub(/^[0-9]+ +/, "") }
    /^[a-z0-9_]+\(/ { name = $0; sub(/\(.*/, "", name); seen[name]++ }
    /tavi-save-probe\/end/ { inside = 0 }
    inside && name != "" { print name " " seen[name] }
    /tavi-save-probe\/begin/ { inside = 1 }
    { name = "" }' "$work/trace")
  if [ ${#calls[@]} -lt 5 ]; then
    fail "$what: no save found in the trace"
    return
  fi

  local call name n out rc kills=0 states="" errors=0 named=0 when whens
  for call in "${calls[@]}"; do
    name=${call% *}
    n=${call#* }
    setup "$route" "$old"
    out=$(strace -f -qq -o /dev/null -e inject="$name:signal=SIGKILL:when=$n" \
      "$probe" save "$dir/list.dat" "$new" "${opts[@]}" 2>&1)
    rc=$?
    if [ -n "$out" ]; then
      fail "$what: not killed at $name #$n (exit $rc): $out"
      continue
    fi
    kills=$((kills + 1))
    check_killed "$what, killed at $name #$n" "$route" "$old" "$new" "$partial"
    states+=" $state"

    [[ $name =~ $no_error ]] && continue
    # Once, and for the calls that store bytes also from then on (a disk that went
    # bad or full: the put-back fails too).
    whens=("$n")
    [[ $name =~ ^(pwrite64|ftruncate|fsync|fdatasync)$ ]] && whens+=("$n+")
    for when in "${whens[@]}"; do
      for error in EIO ENOSPC; do
        setup "$route" "$old"
        out=$(strace -f -qq -o /dev/null -e inject="$name:error=$error:when=$when" \
          "$probe" save "$dir/list.dat" "$new" "${opts[@]}" 2>&1)
        errors=$((errors + 1))
        check_failed "$what, $error at $name #$when" "$route" "$old" "$new" "" "$out"
        [[ $out == *"に残っています"* ]] && named=$((named + 1))
      done
    done
  done
  local summary
  summary=$(tr ' ' '\n' <<<"$states" | grep -v '^$' | sort | uniq -c | awk '{ printf "%s %s, ", $1, $2 }')
  echo "$what: ${#calls[@]} calls; $kills kills (${summary%, }); $errors injected errors ($named reports name the copy)"
}

for opts in "" "--no-tmpfile"; do
  # shellcheck disable=SC2086 # opts: zero or one word
  {
    run_case rename "$work/old-small" "$work/new-big" $opts
    run_case rename "$work/old-big" "$work/new-small" $opts --edited
    run_case inplace "$work/old-small" "$work/new-big" $opts
    run_case inplace "$work/old-big" "$work/new-small" $opts --edited
    run_case new "$work/old-small" "$work/new-small" $opts
  }
done

if [ "$failures" -gt 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "every kill and every injected error left the old list, the new list or a named copy of the old"
