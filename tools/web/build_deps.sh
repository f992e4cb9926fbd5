#!/usr/bin/env bash
# Builds the libraries the web version links (SDL2, SDL2_image, SDL2_ttf with FreeType, SDL2_mixer,
# pugixml, and zlib and libpng for SDL2_image's CMake package) for WebAssembly from Debian's source
# packages, at the upstream versions the desktop build uses, into one install prefix outside the clone:
#
#   ${DELVORA_WEB_CACHE:-~/.cache/delvora-web}/deps-<emscripten and library versions>/
#
# A folder that is complete (it holds .complete) is reused as it is; a half-built one is built again.
# Prints the prefix on its last line of standard output; everything else goes to standard error.
#   tools/web/build_deps.sh            build when needed, print the prefix
#   tools/web/build_deps.sh --prefix   print the prefix the current versions give, build nothing
set -euo pipefail

# Bump when a recipe below changes, so that a cache built by the old recipe is not reused.
recipe=1

log() { echo "build_deps: $*" >&2; }
die() {
  log "$*"
  exit 1
}

# Upstream version of an installed Debian package ("1:1.2.13.dfsg-1" -> "1.2.13").
upstream_of() {
  local v
  v=$(dpkg-query -W -f='${Version}' "$1" 2>/dev/null) || die "$1 is not installed (run tools/setup.sh)"
  v=${v#*:}
  v=${v%-*}
  v=${v%%+*}
  v=${v%.dfsg}
  echo "$v"
}

emscripten_version=$(cat /usr/share/emscripten/emscripten-version.txt 2>/dev/null | tr -d '"[:space:]') ||
  die "emscripten is not installed (run tools/setup.sh)"
# source package | the installed package whose version the desktop build uses
libs=(
  "libsdl2|libsdl2-dev"
  "libsdl2-image|libsdl2-image-dev"
  "libsdl2-ttf|libsdl2-ttf-dev"
  "libsdl2-mixer|libsdl2-mixer-dev"
  "freetype|libfreetype-dev"
  "pugixml|libpugixml-dev"
  "zlib|zlib1g-dev"
  "libpng1.6|libpng-dev"
)
declare -A version
key="em${emscripten_version}"
for entry in "${libs[@]}"; do
  src=${entry%%|*}
  version[$src]=$(upstream_of "${entry##*|}")
  key+="-${src#lib}-${version[$src]}"
done
key+="-r${recipe}"

cache_root=${DELVORA_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/delvora-web}
prefix="$cache_root/deps-$key"

if [ "${1:-}" = "--prefix" ]; then
  echo "$prefix"
  exit 0
fi

mkdir -p "$cache_root"
# One build at a time per cache (a CI run and a developer's build may start together).
exec 9>"$prefix.lock"
flock 9

if [ -f "$prefix/.complete" ]; then
  log "reusing $prefix"
  echo "$prefix"
  exit 0
fi

jobs=${DELVORA_JOBS:-$(nproc)}
work="$prefix.work"
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/src"
started=$(date +%s)
log "building into $prefix with $jobs jobs"

# Debian's Node.js finds acorn (needed by emscripten's JavaScript optimiser) only through NODE_PATH.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
export EMCC_CORES=$jobs

# Fetches a source package whose upstream version matches, trying the newest revision first (a mirror may
# lack one revision's files), and unpacks it with Debian's patches applied. Prints the source folder.
fetch() {
  local src=$1 want=${version[$1]} v up
  mkdir -p "$work/src/$src"
  for v in $(apt-cache showsrc "$src" 2>/dev/null | sed -n 's/^Version: //p' | sort -u -r -V); do
    up=${v#*:}
    up=${up%-*}
    up=${up%%+*}
    up=${up%.dfsg}
    [ "$up" = "$want" ] || continue
    if (cd "$work/src/$src" && apt-get source -qq --download-only "$src=$v" >&2 2>/dev/null); then
      # apt checked the files against the signed index; dpkg-source only misses the uploader's key.
      (cd "$work/src/$src" && dpkg-source -q -x ./*.dsc unpacked >/dev/null 2>&1) || die "cannot unpack $src $v"
      echo "$work/src/$src/unpacked"
      return 0
    fi
    rm -f "$work/src/$src"/*
  done
  die "no source of $src $want: is the deb-src line there and apt-get update run? (tools/setup.sh adds it)"
}

cmake_build() {
  local name=$1 source=$2
  shift 2
  log "$name"
  emcmake cmake -S "$source" -B "$work/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$name.configure.log" 2>&1 ||
    die "configuring $name failed: see $work/$name.configure.log"
  cmake --build "$work/build/$name" -j "$jobs" >"$work/$name.build.log" 2>&1 ||
    die "building $name failed: see $work/$name.build.log"
  cmake --install "$work/build/$name" >>"$work/$name.build.log" 2>&1 || die "installing $name failed"
}

src=$(fetch zlib)
log "zlib"
(
  # The CMake file in Debian's zlib tarball lists no sources: its configure script is the way.
  cd "$src" && emconfigure ./configure --static --prefix="$prefix" &&
    emmake make -j "$jobs" libz.a && emmake make install
) >"$work/zlib.log" 2>&1 || die "building zlib failed: see $work/zlib.log"

cmake_build libpng "$(fetch libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
  -DPNG_EXECUTABLES=OFF -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_ROOT="$prefix"

cmake_build SDL2 "$(fetch libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF

cmake_build freetype "$(fetch freetype)" -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON

cmake_build SDL2_ttf "$(fetch libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_SAMPLES=OFF

cmake_build SDL2_image "$(fetch libsdl2-image)" -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF \
  -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_XCF=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF -DSDL2IMAGE_PNM=OFF \
  -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF -DZLIB_ROOT="$prefix"

cmake_build SDL2_mixer "$(fetch libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_MP3=ON -DSDL2MIXER_MP3_DRMP3=ON \
  -DSDL2MIXER_MP3_MPG123=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
  -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_VORBIS=OFF

cmake_build pugixml "$(fetch pugixml)" -DPUGIXML_BUILD_TESTS=OFF

rm -rf "$work"
touch "$prefix/.complete"
log "done in $(($(date +%s) - started)) s"
echo "$prefix"
