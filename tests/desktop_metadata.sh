#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavi developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The installed menu entry and AppStream metainfo pass their validators, the
# manual pages format without a warning, and the menu icons are the program
# icon at every size.
#   BUILD_DIR=build tests/desktop_metadata.sh
set -euo pipefail
BUILD_DIR=${BUILD_DIR:?BUILD_DIR must name the build folder}
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/install-deps installs it)"; exit 77; }
done
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
cmake --install "$BUILD_DIR" --prefix "$TMP" >/dev/null
share=$TMP/share
desktop-file-validate "$share/applications/tavi.desktop"
appstreamcli validate --no-net --pedantic "$share"/metainfo/*.metainfo.xml
for page in tavi tavi-start; do
  # As lintian reads them: any message of groff is a fault.
  msgs=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$share/man/man1/$page.1" 2>&1 >/dev/null)
  [ -z "$msgs" ] || { echo "FAIL: $page.1: $msgs"; exit 1; }
done
grep -q '^Path=' "$share/applications/tavi.desktop" && { echo "FAIL: the menu entry names a path"; exit 1; }
for size in 32 48 64 128 256; do
  png=$share/icons/hicolor/${size}x$size/apps/tavi.png
  [ "$(file -b "$png" | grep -o '[0-9]* x [0-9]*')" = "$size x $size" ] || { echo "FAIL: $png is not $size px"; exit 1; }
done
grep -q '<svg' "$share/icons/hicolor/scalable/apps/tavi.svg" || { echo "FAIL: no scalable icon"; exit 1; }
echo "PASS"
