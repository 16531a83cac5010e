#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while
# (SECONDS_PER_TARGET, default 20) on its seed corpus. Fails on any crash.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SECONDS_PER_TARGET:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in prefs_file:prefs scene_file:scene input_trace:trace; do
  name=${target%%:*}; corpus=${target##*:}
  mkdir -p "$work/$corpus"
  cp fuzz/corpus/"$corpus"/* "$work/$corpus/"
  echo "fuzz: $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=0 FIDGET_SCENES="$PWD/scenes" \
    "build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 \
    -artifact_prefix="$work/" "$work/$corpus" 2>&1 | tail -n 2
done
echo "fuzz: no crashes"
