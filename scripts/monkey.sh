#!/usr/bin/env bash
# Plays every scene of scenes/build.json with the monkey (tools/monkey), one
# process per scene, several at a time, and fails when any run fails: a check
# of the monkey (live objects or tweens beyond their bound, memory that grows,
# a prefs file that does not parse, an exception), a crash, or a sanitizer
# report. Prints a line per scene with what it saw.
#
#   scripts/monkey.sh [--build DIR] [--frames N] [--seed N] [--jobs N] [SCENE...]
#
# --build DIR   the build to use (default build/debug: the sanitizer build)
# --frames N    frames per scene (default 5000)
# --seed N      the run's seed (default 1); each scene mixes in its own name
# --jobs N      scenes played at once (default: the machine's cores)
# SCENE...      only these scenes (default: every scene of build.json)
#
# The long run, a hundred thousand frames of every scene on the release build,
# with peak memory compared between frame 5000 and frame 50000:
#   scripts/monkey.sh --build build/release --frames 100000
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/debug
frames=5000
seed=1
jobs=$(nproc)
scenes=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "monkey: unknown option $1" >&2; exit 2 ;;
    *) scenes+=("$1"); shift ;;
  esac
done

monkey="$build/fidget_monkey"
if [ ! -x "$monkey" ]; then
  echo "monkey: $monkey is not built (cmake --build $build --target fidget_monkey)" >&2
  exit 2
fi
if [ ${#scenes[@]} -eq 0 ]; then
  # The build order, as the game itself reads it: "N name" lines.
  mapfile -t scenes < <("$build/fidgetbox" --list-scenes | awk '$1 ~ /^[0-9]+$/ {print $2}')
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Sanitizers stop at the first fault and report leaks at exit.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:halt_on_error=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

play() {
  local scene=$1 dir="$work/$1"
  mkdir -p "$dir"
  local code=0
  "$monkey" --scene "$scene" --frames "$frames" --seed "$seed" --prefs "$dir/prefs.json" \
    --report "$dir/report.json" >"$dir/stdout" 2>"$dir/stderr" || code=$?
  echo "$code" >"$dir/code"
}
export -f play
export monkey frames seed work

echo "monkey: ${#scenes[@]} scenes, $frames frames each, seed $seed, $jobs at a time ($build)"
started=$(date +%s)
printf '%s\n' "${scenes[@]}" | xargs -P "$jobs" -I{} bash -c 'play "$@"' _ {}

failed=0
printf '%-14s %8s %8s %14s %14s %18s %8s\n' scene frames seconds "objects fresh" "tweens fresh" \
  "peak MB 5k/50k/end" result
for scene in "${scenes[@]}"; do
  dir="$work/$scene"
  code=$(cat "$dir/code")
  sanitizer=$(grep -E -m1 "ERROR: (Address|Leak)Sanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer" \
    "$dir/stderr" || true)
  line=$(head -n 1 "$dir/stdout" 2>/dev/null)
  [ -n "$line" ] || line=$(printf '%-14s %8s %8s %14s %14s %18s' "$scene" - - - - -)
  if [ "$code" = 0 ] && [ -z "$sanitizer" ]; then
    printf '%s %8s\n' "$line" ok
  else
    failed=$((failed + 1))
    printf '%s %8s\n' "$line" "FAILED ($code)"
    echo "---- $scene: fidget_monkey --scene $scene --frames $frames --seed $seed (exit $code)"
    grep -v '^\s*$' "$dir/stderr" | tail -n 30
  fi
done
echo "monkey: $(( $(date +%s) - started )) s for ${#scenes[@]} scenes"
if [ "$failed" -ne 0 ]; then
  echo "monkey: $failed of ${#scenes[@]} scenes failed"
  exit 1
fi
echo "monkey: every scene passed"
