#!/usr/bin/env bash
# Builds (release) and starts the game: a window where there is a display,
# otherwise a headless run of the menu that prints what happened.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset release >/dev/null
cmake --build --preset release --target fidgetbox
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec build/release/fidgetbox "$@"
else
  echo "play: no display; running the menu headless (add --screenshot menu.png to see it)"
  exec build/release/fidgetbox --headless --scene menu --frames 180 "$@"
fi
