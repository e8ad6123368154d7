#!/usr/bin/env bash
# The .deb: cpack builds it, lintian finds no error in it, apt installs it with its
# dependencies, the installed game starts headless from another folder, and removing the
# package leaves none of its files. Installing needs root (CI runs as root).
set -euo pipefail
build=${1:?build folder}
id=org.klondike.klondike
if [[ $(id -u) != 0 ]]; then
  echo "SKIPPED: installing the package needs root"
  exit 0
fi
if dpkg-query -W -f='${Status}' klondike 2>/dev/null | grep -q "install ok installed"; then
  echo "SKIPPED: a klondike package is installed already; it is left as it is"
  exit 0
fi
tmp=$(mktemp -d)
installed=0
cleanup() {
  if ((installed)); then apt-get remove -y -qq --purge klondike >/dev/null 2>&1 || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cpack -G DEB -B "$tmp/pkg" --config "$build/CPackConfig.cmake" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(echo "$tmp"/pkg/klondike_*.deb)
[[ -f $deb ]] || fail "cpack wrote no klondike_*.deb"
dpkg-deb -f "$deb" Depends | grep -q "libsdl2-2.0-0" || fail "the package does not depend on SDL"
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb"

export DEBIAN_FRONTEND=noninteractive
installed=1
apt-get install -y -qq "$deb" >"$tmp/apt.log" 2>&1 || { cat "$tmp/apt.log"; fail "apt install"; }
for f in /usr/games/klondike /usr/share/applications/$id.desktop /usr/share/metainfo/$id.metainfo.xml \
         /usr/share/icons/hicolor/256x256/apps/$id.png /usr/share/klondike/assets/i18n /usr/share/klondike/res/cards; do
  [[ -e $f ]] || fail "the package did not install $f"
done

mkdir -p "$tmp/elsewhere" "$tmp/home"
printf 'wait 1.0\nscreenshot started\n' >"$tmp/start.script"
cd "$tmp/elsewhere"
status=0
env -u XDG_DATA_HOME HOME="$tmp/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  /usr/games/klondike --headless --script "$tmp/start.script" --screenshots "$tmp/shots" >"$tmp/log" 2>&1 || status=$?
[[ $status == 0 ]] || { tail -20 "$tmp/log"; fail "the installed game ended with status $status"; }
[[ -s $tmp/shots/started.png ]] || fail "the installed game drew nothing"
[[ -f $tmp/home/.local/share/klondike/settings.db ]] || fail "the settings are not in the user's data folder"

apt-get remove -y -qq --purge klondike >/dev/null
installed=0
for f in /usr/games/klondike /usr/share/klondike /usr/share/applications/$id.desktop; do
  [[ ! -e $f ]] || fail "$f is still there after the package was removed"
done
echo "package test: passed"
