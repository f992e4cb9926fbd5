#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine; does nothing when all is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libpugixml-dev nlohmann-json3-dev libfontconfig-dev fonts-dejavu-core
  fonts-comfortaa
  libcurl4-openssl-dev libgtest-dev libgmock-dev libbenchmark-dev
  python3 python3-matplotlib
  desktop-file-utils appstream lintian dpkg-dev file
  emscripten nodejs node-acorn librsvg2-bin chromium chromium-driver python3-selenium
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# The web build compiles its libraries from Debian's source packages (tools/web/build_deps.sh), which
# apt-get source fetches through a deb-src line for the same suites as the machine's own.
deb_src=/etc/apt/sources.list.d/delvora-deb-src.sources
need_update=0
if [ ! -f "$deb_src" ] && [ ! -f "${deb_src%.sources}.list" ]; then
  echo "setup: adding $deb_src"
  sed -n '/^Types:.*deb/,/^$/p' /etc/apt/sources.list.d/debian.sources 2>/dev/null |
    sed 's/^Types:.*/Types: deb-src/' | "${sudo_cmd[@]}" tee "$deb_src" >/dev/null
  if [ ! -s "$deb_src" ]; then
    # A machine with a one-line sources.list: the same lines as deb-src.
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list 2>/dev/null | "${sudo_cmd[@]}" tee "${deb_src%.sources}.list" >/dev/null
    "${sudo_cmd[@]}" rm -f "$deb_src"
  fi
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  if [ "$need_update" -eq 1 ]; then "${sudo_cmd[@]}" apt-get update -qq; fi
  exit 0
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
