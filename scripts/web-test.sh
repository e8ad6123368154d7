#!/usr/bin/env bash
# The browser build played in Debian's chromium as a phone (web/test/browser.mjs), beside
# what the desktop's headless build (DESKTOP, the developer build's by default) draws for
# the same session, served by the development content server (CONTENT_SERVER, the same
# build's by default). Installs and builds what is missing first. Where the browser's
# toolchain cannot be installed, it says so and is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
desktop=${DESKTOP:-build/dev/app/klondike}
contentserver=${CONTENT_SERVER:-$(dirname "$desktop")/../tools/contentserver/contentserver}
skip() {
  echo "SKIPPED: the browser test: $1" >&2
  exit 0
}
missing=()
for p in emscripten chromium node-acorn sqlite3; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  { apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"; } ||
    skip "the web toolchain (${missing[*]}) cannot be installed here"
fi
if [[ ! -d web/test/node_modules/puppeteer-core ]]; then
  (cd web/test && npm ci --no-audit --no-fund) || skip "the browser driver (puppeteer-core) cannot be installed from the npm registry"
fi
JOBS=${JOBS:-4} scripts/web.sh --build
[[ -x $desktop ]] || { echo "no desktop build at $desktop (DESKTOP=...)" >&2; exit 1; }
[[ -x $contentserver ]] || { echo "no content server at $contentserver (CONTENT_SERVER=...)" >&2; exit 1; }
work=build/web-test
rm -rf "$work"
mkdir -p "$work"
echo "== the browser test"
node web/test/browser.mjs build/web "$desktop" "$work" "$contentserver"
