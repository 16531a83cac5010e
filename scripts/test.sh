#!/usr/bin/env bash
# Builds and runs the whole test suite: the release build's tests, every scene
# file checked, the sanitizer build's tests, the monkey on every scene of the
# build list under the sanitizers, a short fuzzing run, and the browser build's
# test when scripts/web.sh has built the page.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

echo "== release build and tests"
cmake --workflow --preset release
build/release/fidgetbox --validate

echo "== sanitizer build (ASan + UBSan) and tests"
cmake --workflow --preset debug

echo "== the monkey on every scene (sanitizer build, ${MONKEY_FRAMES:-5000} frames each)"
scripts/monkey.sh --build build/debug --frames "${MONKEY_FRAMES:-5000}" --jobs "$jobs"

echo "== fuzzing, briefly"
SECONDS_PER_TARGET=${SECONDS_PER_TARGET:-10} scripts/fuzz.sh
# The browser build is made by scripts/web.sh, never here (SDL's configure
# alone takes minutes); once it exists, it is played once in Chromium.
if [ -f build/web/index.html ] && [ -f build/web/index.wasm ]; then
  echo "== the browser build, played in headless Chromium"
  node --experimental-websocket tests/web/browser_test.mjs build/web
fi
echo "test: all passed"
