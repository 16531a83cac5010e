#!/usr/bin/env bash
# Builds the game for the browser into build/web/ (index.html with its .js,
# .wasm and .data) and, with --serve, serves it on 127.0.0.1.
#   scripts/web.sh            build
#   scripts/web.sh --serve    build, then serve on http://127.0.0.1:8080/ (PORT=… for another)
# The first run installs emscripten and builds SDL2, Bullet and Box2D from
# Debian's sources (scripts/web-setup.sh); later runs reuse them.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=no
for a in "$@"; do
  case "$a" in
    --serve) serve=yes ;;
    -h|--help) sed -n 2,7p "$0"; exit 0 ;;
    *) echo "web: unknown argument \"$a\" (try --serve)" >&2; exit 2 ;;
  esac
done

scripts/web-setup.sh
unset EM_CACHE
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
jobs=${JOBS:-$(nproc)}

cmake --preset web >/dev/null
cmake --build build/web -j"$jobs"

echo "web: built build/web/"
for f in build/web/index.wasm build/web/index.js build/web/index.data; do
  printf 'web:   %-22s %8d KB  (%d KB gzipped)\n' "$(basename "$f")" $(( $(stat -c %s "$f") / 1024 )) \
    $(( $(gzip -9c "$f" | wc -c) / 1024 ))
done

if [ "$serve" = yes ]; then
  port=${PORT:-8080}
  echo "web: serving on http://127.0.0.1:$port/  (Ctrl-C stops it)"
  exec python3 -m http.server "$port" --bind 127.0.0.1 --directory build/web
fi
