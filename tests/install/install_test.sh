#!/usr/bin/env bash
# cmake --install into a temporary prefix: the menu entry and the software centre's
# metadata validate and point at files that are there, every icon is at its size, and the
# installed game, moved elsewhere and started from another folder, plays the headless
# demo from its own data and keeps its settings in the user's data folder.
set -euo pipefail
build=${1:?build folder}
id=org.klondike.klondike
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
share=$tmp/prefix/share
desktop-file-validate "$share/applications/$id.desktop"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"

grep -qx "Exec=klondike" "$share/applications/$id.desktop" || fail "the menu entry does not start klondike"
grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "the menu entry names another icon"
[[ -x $tmp/prefix/bin/klondike ]] || fail "no bin/klondike"
for n in 48 64 128 192 256 512; do
  icon=$share/icons/hicolor/${n}x${n}/apps/$id.png
  [[ -f $icon ]] || fail "no ${n}x${n} icon"
  size=$(python3 -c 'import struct,sys; b=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", b[16:24]))' "$icon")
  [[ $size == "${n}x${n}" ]] || fail "the ${n}x${n} icon is $size"
done
# Every screenshot the metadata names is shipped under the same name.
shots=$(grep -o 'screenshots/[a-z]*\.png' "$share/metainfo/$id.metainfo.xml")
[[ -n $shots ]] || fail "the metadata lists no screenshot"
for s in $shots; do [[ -s $share/klondike/$s ]] || fail "$s is listed but not installed"; done

# The tree moves as a whole: the game finds its data from its binary, not the checkout.
mv "$tmp/prefix" "$tmp/moved"
mkdir -p "$tmp/elsewhere" "$tmp/home"
touch "$tmp/before"
cd "$tmp/elsewhere"
status=0
env -u XDG_DATA_HOME HOME="$tmp/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$tmp/moved/bin/klondike" --headless --seed 4 --script "$tmp/moved/share/klondike/assets/demo/demo.script" \
  --screenshots "$tmp/shots" >"$tmp/log" 2>&1 || status=$?
[[ $status == 0 ]] || { tail -20 "$tmp/log"; fail "the installed demo ended with status $status"; }
[[ -s $tmp/shots/13-result.png ]] || fail "the demo did not reach the result screen"
[[ -f $tmp/home/.local/share/klondike/settings.db ]] || fail "the settings are not in the user's data folder"
written=$(find "$tmp/moved" -newer "$tmp/before" -type f)
[[ -z $written ]] || fail "the game wrote into its installed tree: $written"
echo "install test: passed"
