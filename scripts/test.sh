#!/usr/bin/env bash
# Builds and runs the whole test suite: the release build's tests, every scene
# file checked, the sanitizer build's tests, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}

echo "== release build and tests"
cmake --workflow --preset release
build/release/fidgetbox --validate

echo "== sanitizer build (ASan + UBSan) and tests"
cmake --workflow --preset debug

echo "== fuzzing, briefly"
SECONDS_PER_TARGET=${SECONDS_PER_TARGET:-10} scripts/fuzz.sh
echo "test: all passed"
