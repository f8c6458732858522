#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavi developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# An install into GNU install directories other than the defaults, laid out as
# Debian lays out games (BINDIR games, DATADIR share/games), starts through
# tavi-start: the program lies beside tavi-start, finds the installed help text
# (no error report before the quiz window) and the learner's folder gets the
# sample list. A build folder of its own is configured with those directories.
#   BUILD_DIR=build tests/install_dirs.sh
set -euo pipefail
source "$(dirname "$0")/e2e/lib.sh"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps installs it)"
done
src=$(cd "$(dirname "$0")/.." && pwd)
sub=$BUILD_DIR/install-dirs
cmake -S "$src" -B "$sub" -DCMAKE_INSTALL_BINDIR=games -DCMAKE_INSTALL_DATADIR=share/games \
  -DTAVI_TESTS=OFF -DTAVI_BENCH=OFF >/dev/null
cmake --build "$sub" -j "${JOBS:-2}" >/dev/null
cmake --install "$sub" --prefix "$PREFIX" >/dev/null

for f in games/tavi games/tavi-start; do
  [ -x "$PREFIX/$f" ] || fail "$f was not installed"
done
[ -e "$PREFIX/bin" ] && fail "something was installed in bin: $(ls "$PREFIX/bin")"
for f in share/games/tavi/help.txt share/games/tavi/sample.dat share/applications/tavi.desktop \
  share/metainfo/org.example.tavi.metainfo.xml share/icons/hicolor/48x48/apps/tavi.png \
  share/man/man1/tavi.1 share/man/man1/tavi-start.1; do
  [ -f "$PREFIX/$f" ] || fail "$f was not installed"
done

start_x
home=$TMP/home
mkdir -p "$home/run"
# A learner's environment: the install's folders are not on PATH.
(cd "$home" && exec env -i DISPLAY="$DISPLAY" HOME="$home" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 \
  PATH=/usr/bin:/bin "$PREFIX/games/tavi-start") &
TAVI_PID=$!
for ((i = 0; i < 400; i++)); do
  xdotool search --onlyvisible --name '^Tavi$' >/dev/null 2>&1 && fail "an error report at start-up"
  xdotool search --onlyvisible --name '^☆Sorvik$' >/dev/null 2>&1 && break
  kill -0 "$TAVI_PID" 2>/dev/null || fail "tavi-start ended without starting Tavi"
  sleep 0.05
done
main=$(wait_window "☆Sorvik")
[ "$(readlink "/proc/$TAVI_PID/exe")" = "$PREFIX/games/tavi" ] ||
  fail "the window is not the installed program's: $(readlink "/proc/$TAVI_PID/exe")"
cmp "$home/.local/share/tavi/sample.dat" "$PREFIX/share/games/tavi/sample.dat" ||
  fail "no copy of the sample in the learner's folder"
click "$main" 44 256 # 閉じる
wait_exit
echo "PASS"
