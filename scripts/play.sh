#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. With no display it says so
# and runs the scripted demo headless, writing screenshots to out/demo/.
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
exec build/release/app/klondike --headless --script assets/demo/demo.script --screenshots out/demo "$@"
