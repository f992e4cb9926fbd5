#!/usr/bin/env bash
# The web step of CI: builds the web preset (its libraries come from the versioned cache outside the
# clone, built on a machine's first run), runs the page code's unit tests under Node.js and the browser
# tests in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/../.."
started=$(date +%s)
cmake --preset web
cmake --build --preset web
built=$(date +%s)
node --test tests/web/unit/
# Debian's Python, which has Debian's selenium.
/usr/bin/python3 tests/web/test_web.py
echo "web step: build $((built - started)) s, tests $(($(date +%s) - built)) s"
