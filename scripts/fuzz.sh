#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a short while
# (SECONDS_PER_TARGET, default 20) on its seed corpus. Fails on any crash,
# any undefined behaviour (the build does not recover from it) and any leak.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${SECONDS_PER_TARGET:-20}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz ${JOBS:+-j "$JOBS"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in prefs_file:prefs prefs_journal:journal scene_file:scene input_trace:trace; do
  name=${target%%:*}; corpus=${target##*:}
  mkdir -p "$work/$corpus"
  cp fuzz/corpus/"$corpus"/* "$work/$corpus/"
  echo "fuzz: $name for ${seconds}s"
  ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    FIDGET_SCENES="$PWD/scenes" \
    "build/fuzz/fuzz_$name" -max_total_time="$seconds" -max_len=4096 -timeout=10 -detect_leaks=1 \
    -artifact_prefix="$work/" "$work/$corpus" >"$work/$name.log" 2>&1 || {
      tail -n 40 "$work/$name.log"
      echo "fuzz: $name failed; the input is kept in fuzz-failures/"
      mkdir -p fuzz-failures && cp "$work"/crash-* "$work"/leak-* "$work"/timeout-* fuzz-failures/ 2>/dev/null || true
      exit 1
    }
  tail -n 2 "$work/$name.log"
done
echo "fuzz: no crashes, no undefined behaviour, no leaks"
