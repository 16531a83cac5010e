#!/usr/bin/env bash
# Renders a promotion banner picture for the menu from one of our own scenes:
#
#   scripts/promo-picture.sh NAME SCENE CROP TITLE LINE ADDRESS [TRACE] [--frames N]
#
# A headless run of SCENE at 1024×1024 (playing TRACE when given), the toy cut
# out with CROP (WxH+X+Y, a square) as a rounded tile on a warm card, with the
# toy's TITLE, a LINE about it and the ADDRESS the banner opens written beside
# it: assets/sprites/promo/NAME.png, 980×280 with rounded corners. The banner
# shows it as "promo/NAME".
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { echo "usage: scripts/promo-picture.sh NAME SCENE CROP TITLE LINE ADDRESS [TRACE] [--frames N]" >&2; exit 2; }
[ $# -ge 6 ] || usage
name=$1 scene=$2 crop=$3 title=$4 line=$5 address=$6; shift 6
for n in "$name" "$scene"; do
  case "$n" in
    ''|*[!A-Za-z0-9_-]*) echo "promo-picture: \"$n\" is not a name (letters, digits, '_' or '-')" >&2; exit 2 ;;
  esac
done
[ -f "scenes/$scene.json" ] || { echo "promo-picture: no scene file scenes/$scene.json" >&2; exit 2; }
[[ "$crop" =~ ^[0-9]+x[0-9]+\+[0-9]+\+[0-9]+$ ]] || { echo "promo-picture: CROP expects WxH+X+Y" >&2; exit 2; }
trace="" frames=50
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) [ $# -ge 2 ] || usage; frames=$2; shift 2 ;;
    -*) usage ;;
    *) trace=$1; shift ;;
  esac
done
[[ "$frames" =~ ^[0-9]+$ ]] || { echo "promo-picture: --frames expects a whole number" >&2; exit 2; }
command -v convert >/dev/null || { echo "promo-picture: needs ImageMagick's convert (scripts/setup.sh installs it)" >&2; exit 2; }

exe=build/release/fidgetbox
if [ ! -x "$exe" ]; then
  cmake --preset release >/dev/null
  cmake --build build/release -j3 --target fidgetbox
fi
fonts=/usr/share/fonts/truetype/dejavu
bold=$fonts/DejaVuSans-Bold.ttf plain=$fonts/DejaVuSans.ttf

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
args=(--headless --scene "$scene" --frames "$frames" --size 1024x1024 --screenshot "$work/full.png")
[ -n "$trace" ] && args+=(--input "$trace")
"$exe" "${args[@]}" >/dev/null

# rounded(W, H, R): a white rounded-rectangle mask.
rounded() { convert -size "$1x$2" xc:none -fill white -draw "roundrectangle 0,0,$(($1 - 1)),$(($2 - 1)),$3,$3" "$4"; }

convert "$work/full.png" -crop "$crop" +repage -resize 240x240! "$work/toy.png"
rounded 240 240 36 "$work/toy-mask.png"
convert "$work/toy.png" "$work/toy-mask.png" -alpha off -compose CopyOpacity -composite "$work/tile.png"

convert -size 980x280 gradient:'#fff7e8'-'#ffe6ee' \
  \( "$work/tile.png" \) -geometry +20+20 -compose Over -composite \
  -font "$bold" -pointsize 60 -fill '#5b3fd9' -annotate +292+104 "$title" \
  -font "$plain" -pointsize 36 -fill '#4b5165' -annotate +294+166 "$line" \
  -font "$plain" -pointsize 32 -fill '#a0637e' -annotate +294+238 "$address ›" \
  "$work/card.png"
rounded 980 280 48 "$work/card-mask.png"
mkdir -p assets/sprites/promo
out="assets/sprites/promo/$name.png"
# Eight bits a channel: the gradient gains nothing from sixteen, and the menu decodes it in two thirds of the time.
convert "$work/card.png" "$work/card-mask.png" -alpha off -compose CopyOpacity -composite -depth 8 -strip "PNG32:$out"
echo "promo-picture: $out (from scene $scene${trace:+, trace $trace}, crop $crop)"
