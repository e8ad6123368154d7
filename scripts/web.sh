#!/usr/bin/env bash
# The game in a browser: installs what is missing (the desktop build's packages, Debian's
# emscripten, chromium for the page's tests), builds the libraries once from Debian's
# source packages (scripts/web-deps.sh), generates the card art and sounds on the host,
# builds the game into build/web/ and serves it on http://127.0.0.1:8000/ with the
# development content server.
# With --build it only builds.
set -euo pipefail
cd "$(dirname "$0")/.."
serve=1
for a in "$@"; do
  case $a in
    --build) serve=0 ;;
    *) echo "usage: scripts/web.sh [--build]" >&2; exit 2 ;;
  esac
done
jobs=${JOBS:-4}
scripts/setup.sh
if ! dpkg-query -W -f='${Status}' chromium 2>/dev/null | grep -q "install ok installed"; then
  echo "Installing: chromium"
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends chromium
fi
JOBS=$jobs scripts/web-deps.sh
# shellcheck source=scripts/web-env.sh
source scripts/web-env.sh
echo "== card art, sounds, icons and the content server (host)"
cmake --preset release >/dev/null
cmake --build --preset release --target web_resources app_icons contentserver -j "$jobs"
echo "== the game for the browser"
cmake --preset web -DKLONDIKE_WEB_RES_DIR="$PWD/build/release/web-res" >/dev/null
cmake --build --preset web -j "$jobs"
ls -l build/web
((serve)) || exit 0
# The development content server serves the page too, with the cross-origin isolation
# headers its worker threads need; the page's SDK downloads from it.
exec build/release/tools/contentserver/contentserver --site build/web --port "${PORT:-8000}"
