#!/usr/bin/env bash
# Installs the browser toolchain (Debian's emscripten) and builds the libraries the game
# links, once, from Debian's own source packages, into build/web-deps/emscripten-<version>/.
# Each library is keyed by its source package version: one already built is skipped.
# Prints the cache folder's prefix (the CMake prefix of the web build) on its last line.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
jobs=${JOBS:-4}

# What the toolchain and the source packages need on the host. tcl and gcc make SQLite's
# single-file source; node-acorn is the JavaScript parser emcc's optimizer loads.
host_packages=(emscripten node-acorn dpkg-dev cmake ninja-build gcc tcl xz-utils)
missing=()
for p in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
apt_updated=0
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt_updated=1
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# shellcheck source=scripts/web-env.sh
source scripts/web-env.sh

# Source packages come from the same mirror as the binary ones: add the deb-src entries
# the image leaves out.
src_list=/etc/apt/sources.list.d/klondike-web-src.sources
if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
  if [[ ! -f $src_list ]]; then
    echo "Adding source entries for the existing Debian mirrors ($src_list)"
    python3 - "$src_list" <<'EOF'
import glob, re, sys
stanzas = []
for f in sorted(glob.glob('/etc/apt/sources.list.d/*.sources')):
    if f == sys.argv[1]:
        continue
    for block in re.split(r'\n\s*\n', open(f).read()):
        fields = {}
        for line in block.splitlines():
            if line.startswith('#') or ':' not in line or line[0].isspace():
                continue
            k, v = line.split(':', 1)
            fields[k.strip()] = v.strip()
        if 'deb' in fields.get('Types', '').split() and fields.get('Enabled', 'yes') != 'no':
            out = ['Types: deb-src'] + [f'{k}: {fields[k]}' for k in ('URIs', 'Suites', 'Components', 'Signed-By') if k in fields]
            stanzas.append('\n'.join(out))
for f in ['/etc/apt/sources.list'] + sorted(glob.glob('/etc/apt/sources.list.d/*.list')):
    try:
        lines = open(f).read().splitlines()
    except OSError:
        continue
    for line in lines:
        words = line.split()
        if words and words[0] == 'deb':
            # One-line form: deb [opts] URI suite components...
            stanzas.append('Types: deb-src\n' + (
                f'URIs: {words[2]}\nSuites: {words[3]}\nComponents: {" ".join(words[4:])}' if words[1].startswith('[')
                else f'URIs: {words[1]}\nSuites: {words[2]}\nComponents: {" ".join(words[3:])}'))
open(sys.argv[1], 'w').write('\n\n'.join(stanzas) + '\n')
EOF
  fi
  apt-get update -qq
fi

emversion=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\).*/\1/p')
cache=$root/build/web-deps/emscripten-$emversion
prefix=$cache/prefix
mkdir -p "$cache/src" "$cache/build" "$cache/stamps" "$prefix"
# Every object shares the wasm memory with the worker threads, and the C++ libraries
# throw (SQLiteCpp) or are caught around (rlottie): all are built with threads and
# exceptions on.
export CFLAGS="-O2 -pthread"
export CXXFLAGS="-O2 -pthread -fexceptions"
export LDFLAGS="-pthread"

source_version() {
  apt-cache showsrc "$1" | awk '/^Version:/{print $2}' | sort -V | tail -1
}

# fetch PKG VERSION: unpacked source folder on stdout
fetch() {
  local pkg=$1 version=$2 dir=$cache/src/$1-$2
  if [[ ! -f $dir/.unpacked ]]; then
    rm -rf "$dir" && mkdir -p "$dir"
    (cd "$dir" && apt-get source -qq "$pkg=$version" >/dev/null 2>"$dir/.fetch.log") || {
      cat "$dir/.fetch.log" >&2
      return 1
    }
    touch "$dir/.unpacked"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -1
}

# cmake_package SRC BUILD ARGS...: configure, build (only $target when set), install.
cmake_package() {
  local src=$1 bld=$2
  shift 2
  emcmake cmake -S "$src" -B "$bld" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF "$@" >"$bld.log" 2>&1
  cmake --build "$bld" -j "$jobs" ${target:+--target "$target"} >>"$bld.log" 2>&1
  cmake --install "$bld" >>"$bld.log" 2>&1
}

build_libsdl2() {
  cmake_package "$1" "$2" -DSDL_STATIC=ON -DSDL_SHARED=OFF -DSDL_TEST=OFF -DSDL_PTHREADS=ON -DSDL2_DISABLE_SDL2MAIN=ON
}
build_freetype() {
  cmake_package "$1" "$2" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_libsdl2_image() {
  # stb's decoders serve PNG and JPEG; no other format is loaded.
  # "Vendored" keeps its CMake package from asking for libjpeg and libpng, which stb replaces.
  cmake_package "$1" "$2" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=ON -DSDL2IMAGE_DEPS_SHARED=OFF \
    -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
    -DSDL2IMAGE_SVG=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_XV=OFF
}
build_libsdl2_ttf() {
  cmake_package "$1" "$2" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF
}
build_libsdl2_mixer() {
  # WAV and the bundled Vorbis decoder; nothing that needs another library.
  cmake_package "$1" "$2" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
    -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}
build_box2d() {
  cmake_package "$1" "$2" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF -DBOX2D_BUILD_DOCS=OFF
}
build_rlottie() {
  # Debian's rlottie takes stb_image and RapidJSON from their own packages: their headers
  # come from those source packages. Its FreeType port uses glibc's ulong; LOT_BUILD
  # (set by its CMake for a shared library only) declares the entry points it defines.
  local inc=$2-include
  mkdir -p "$inc/stb"
  cp "$(fetch libstb "$(source_version libstb)")/stb_image.h" "$inc/stb/"
  cp -r "$(fetch rapidjson "$(source_version rapidjson)")/include/rapidjson" "$inc/"
  echo 'typedef unsigned long ulong;' >"$inc/compat.h"
  target=rlottie cmake_package "$1" "$2" -DLOTTIE_MODULE=OFF -DLOTTIE_TEST=OFF -DLOTTIE_THREAD=ON -DLIB_INSTALL_DIR="$prefix/lib" \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS -Wno-error -DLOT_BUILD -DRAPIDJSON_ASSERT=\(void\) -I$inc -include $inc/compat.h"
}
build_sqlite3() {
  # The single-file source is generated on the host (lemon, tclsh), then compiled for the
  # browser as Debian configures it, less what a browser has no use for.
  local src=$1 bld=$2
  mkdir -p "$bld"
  (cd "$bld" && CFLAGS= LDFLAGS= "$src/configure" --disable-tcl --disable-readline >"$bld.log" 2>&1 &&
    make -j "$jobs" sqlite3.c >>"$bld.log" 2>&1)
  emcc $CFLAGS -DSQLITE_ENABLE_COLUMN_METADATA=1 -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_JSON1 \
    -DSQLITE_OMIT_LOAD_EXTENSION=1 -DSQLITE_THREADSAFE=1 -DSQLITE_DEFAULT_MEMSTATUS=0 \
    -c "$bld/sqlite3.c" -o "$bld/sqlite3.o" >>"$bld.log" 2>&1
  rm -f "$bld/libsqlite3.a"
  emar rcs "$bld/libsqlite3.a" "$bld/sqlite3.o"
  mkdir -p "$prefix/include" "$prefix/lib"
  cp "$bld/sqlite3.h" "$src/src/sqlite3ext.h" "$prefix/include/"
  cp "$bld/libsqlite3.a" "$prefix/lib/"
}
build_sqlitecpp() {
  cmake_package "$1" "$2" -DSQLITECPP_INTERNAL_SQLITE=OFF -DSQLITECPP_RUN_CPPLINT=OFF -DSQLITECPP_RUN_CPPCHECK=OFF \
    -DSQLITECPP_BUILD_TESTS=OFF -DSQLITECPP_BUILD_EXAMPLES=OFF -DSQLITECPP_USE_STACK_PROTECTION=OFF \
    -DSQLITE_OMIT_LOAD_EXTENSION=ON
}
build_nlohmann_json3() {
  cmake_package "$1" "$2" -DJSON_BuildTests=OFF -DJSON_Install=ON
}

# Lowest first: each one's CMake package is found by those after it.
packages=(libsdl2 freetype libsdl2-image libsdl2-ttf libsdl2-mixer box2d rlottie sqlite3 sqlitecpp nlohmann-json3)
for pkg in "${packages[@]}"; do
  version=$(source_version "$pkg")
  if [[ -z $version ]]; then
    echo "No source package $pkg on the configured mirrors" >&2
    exit 1
  fi
  stamp=$cache/stamps/$pkg-$version
  if [[ -f $stamp ]]; then
    echo "$pkg $version: cached ($(cat "$stamp") s to build)"
    continue
  fi
  rm -f "$cache/stamps/$pkg-"*
  start=$SECONDS
  src=$(fetch "$pkg" "$version")
  fetched=$((SECONDS - start))
  bld=$cache/build/$pkg
  rm -rf "$bld"
  echo "$pkg $version: building"
  if ! "build_${pkg//-/_}" "$src" "$bld"; then
    echo "$pkg $version: build failed; the last lines of $bld.log:" >&2
    tail -30 "$bld.log" >&2
    exit 1
  fi
  echo "$((SECONDS - start))" >"$stamp"
  echo "$pkg $version: built in $((SECONDS - start)) s (of which $fetched s to fetch and unpack)"
done

# tweeny is headers only; its source package is not on the mirror, so its binary package's
# headers are unpacked as they are.
tweeny_version=$(apt-cache policy libtweeny-dev | awk '/Candidate:/{print $2}')
if [[ ! -f $cache/stamps/libtweeny-dev-$tweeny_version ]]; then
  rm -f "$cache/stamps/libtweeny-dev-"*
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get download -qq "libtweeny-dev=$tweeny_version" 2>/dev/null && dpkg-deb -x ./*.deb x)
  rm -rf "$prefix/include/tweeny"
  cp -r "$tmp/x/usr/include/tweeny" "$prefix/include/"
  rm -rf "$tmp"
  echo 0 >"$cache/stamps/libtweeny-dev-$tweeny_version"
  echo "libtweeny-dev $tweeny_version: headers unpacked"
fi
echo "$prefix"
