#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Tavi developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Every file of the checkout says under which licence it is, and the licence
# texts are there (reuse lint; git-ignored files such as build folders are not
# looked at).
set -euo pipefail
command -v reuse >/dev/null || { echo "SKIP: reuse is not installed (scripts/install-deps installs it)"; exit 77; }
cd "$(dirname "$0")/.."
reuse lint
