#!/usr/bin/env bash
# Renders the menu picture of an activity from its own scene:
#
#   scripts/menu-picture.sh SCENE [TRACE] [--crop WxH+X+Y] [--frames N]
#
# A headless run of the scene at 1024×1024 (playing TRACE, by default
# assets/sprites/menu/traces/SCENE.json when there is one, so the toy shows in
# use), cropped to the toy clear of the home bar (default 820x820+102+173) and
# scaled to 384×384 (256 colours) into assets/sprites/menu/SCENE.png. Then add the catalogue
# line: {"scene": "SCENE", "title": …, "picture": "menu/SCENE", "group": …}.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/menu-picture.sh SCENE [TRACE] [--crop WxH+X+Y] [--frames N]" >&2; exit 2; }
[ $# -ge 1 ] || usage
scene=$1; shift
case "$scene" in
  ''|*[!A-Za-z0-9_-]*) echo "menu-picture: \"$scene\" is not a scene name (letters, digits, '_' or '-')" >&2; exit 2 ;;
esac
[ -f "scenes/$scene.json" ] || { echo "menu-picture: no scene file scenes/$scene.json" >&2; exit 2; }

trace=""
[ -f "assets/sprites/menu/traces/$scene.json" ] && trace="assets/sprites/menu/traces/$scene.json"
crop="820x820+102+173"
frames=50
while [ $# -gt 0 ]; do
  case "$1" in
    --crop) [ $# -ge 2 ] || usage; crop=$2; shift 2 ;;
    --frames) [ $# -ge 2 ] || usage; frames=$2; shift 2 ;;
    -*) usage ;;
    *) trace=$1; shift ;;
  esac
done
[[ "$crop" =~ ^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$ ]] || { echo "menu-picture: --crop expects WxH+X+Y" >&2; exit 2; }
[[ "$frames" =~ ^[0-9]+$ ]] || { echo "menu-picture: --frames expects a whole number" >&2; exit 2; }
command -v convert >/dev/null || { echo "menu-picture: needs ImageMagick's convert (scripts/setup.sh installs it)" >&2; exit 2; }

exe=build/release/fidgetbox
if [ ! -x "$exe" ]; then
  cmake --preset release >/dev/null
  cmake --build build/release -j3 --target fidgetbox
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--headless --scene "$scene" --frames "$frames" --size 1024x1024 --screenshot "$work/full.png")
[ -n "$trace" ] && args+=(--input "$trace")
"$exe" "${args[@]}" >/dev/null
out="assets/sprites/menu/$scene.png"
# 384 pixels in 256 colours: as sharp as a card shows it, and a quarter of the
# download of a full-colour 512 (forty of them travel with the browser build).
convert "$work/full.png" -crop "$crop" +repage -resize 384x384 -colors 256 -strip "PNG8:$out"
echo "menu-picture: $out (from scene $scene${trace:+, trace $trace}, crop $crop)"
