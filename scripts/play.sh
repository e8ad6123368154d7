#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. With no display it says so
# and runs the scripted demo headless: a first launch and a whole deal played to the
# win and the summary, with screenshots in out/demo/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release
if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  exec build/release/app/klondike "$@"
fi
echo "No display found: running the headless demo; screenshots go to out/demo/"
mkdir -p out/demo
# The demo's moves are written for the deal of seed 4.
exec build/release/app/klondike --headless --script assets/demo/demo.script --screenshots out/demo --seed 4 "$@"
