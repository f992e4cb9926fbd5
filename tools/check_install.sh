#!/usr/bin/env bash
# Checks the game as a packager and a new user get it: builds the release preset, installs it into a
# temporary DESTDIR under /usr and plays the first rock with the installed program (so it finds its data
# from its own place, not from this tree), validates the desktop entry and the AppStream metainfo, packs
# the Debian package (the same files, the program moved to /usr/games as Debian wants), runs lintian on
# it (no error allowed), checks that it holds every installed file and that apt would install it. Leaves
# build/release/delvora_*.deb behind.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
work=$(mktemp -d /tmp/delvora-install.XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "check_install: $*" >&2
  exit 1
}

cmake --preset release >/dev/null
cmake --build --preset release
# The release preset builds the game alone.
for target in delvora_tests delvora_bench; do
  [ ! -e "build/release/$target" ] || fail "the release preset built $target"
done

stage=$work/stage
DESTDIR=$stage cmake --install build/release --prefix /usr >/dev/null
for f in usr/bin/delvora usr/share/delvora/data/config.xml usr/share/delvora/assets/main/library.xml \
  usr/share/delvora/sounds/pickaxe/success.mp3 usr/share/applications/com.delvora.game.desktop \
  usr/share/metainfo/com.delvora.game.metainfo.xml usr/share/man/man6/delvora.6.gz \
  usr/share/icons/hicolor/scalable/apps/com.delvora.game.svg usr/share/doc/delvora/copyright; do
  [ -e "$stage/$f" ] || fail "the install has no $f"
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon=$stage/usr/share/icons/hicolor/${size}x${size}/apps/com.delvora.game.png
  file "$icon" | grep -q "PNG image data, $size x $size" || fail "no ${size}x${size} PNG icon"
done
# The source folder is a development fallback only: the installed program does not carry its path.
if grep -q -a -F "$root" "$stage/usr/bin/delvora"; then fail "the installed program names the source tree $root"; fi

# An installed program plays the first rock headless, with data from ../share/delvora.
script=$work/first_rock.txt
{
  printf 'wait 1000\ntap priority:buttonOK\nwait 500\n'
  for _ in $(seq 40); do printf 'tap screens:gameContent\nwait 50\n'; done
  printf 'dump\n'
} >"$script"
play_first_rock() {
  local program=$1 data
  data=$(mktemp -d "$work/data.XXXXXX")
  (cd "$work" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --headless --data-dir "$data" \
    --script "$script" >"$data/dump.json") || fail "$program failed its run"
  python3 - "$data/dump.json" <<'PY' || fail "$program did not mine the first rock"
import json, sys
d = json.load(open(sys.argv[1]))
assert d["startup"]["phase"] == "assetsLoaded", d["startup"]
assert d["game"]["maxLevelEnabled"] >= 1, d["game"]["maxLevelEnabled"]
# The mixer is loaded by the program itself once the game asks for sound: it was found.
assert d["sound"]["output"] == "open", d["sound"]
PY
}
play_first_rock "$stage/usr/bin/delvora"

desktop-file-validate "$stage/usr/share/applications/com.delvora.game.desktop"
appstreamcli validate --no-net "$stage/usr/share/metainfo/com.delvora.game.metainfo.xml"

rm -f build/release/delvora_*.deb
cpack --preset release >/dev/null
deb=$(ls build/release/delvora_*.deb)
dpkg-deb --field "$deb" Depends | grep -q "fonts-comfortaa" || fail "the package does not depend on the font"
dpkg-deb --field "$deb" Depends | grep -q "libsdl2" || fail "the package's library dependencies were not computed"
# What the program loads itself, not linked: the mixer and libcurl. Their packages are declared.
if readelf -d "$stage/usr/bin/delvora" | grep -q "NEEDED.*libSDL2_mixer"; then fail "the program links the mixer"; fi
for lib in libSDL2_mixer-2.0.so.0 libcurl.so.4; do
  package=$(dpkg-query -S "*/$lib" | head -1 | cut -d: -f1)
  dpkg-deb --field "$deb" Depends | grep -q "$package (>=" || fail "the package does not depend on $package ($lib)"
done
# Lintian's errors fail the check; its warnings are shown.
lintian --tag-display-limit 0 "$deb" | tee "$work/lintian.txt" || true
if grep -q '^E:' "$work/lintian.txt"; then fail "lintian found errors in $deb"; fi

# Every file the install writes is in the package (the program in /usr/games), and nothing else is.
(cd "$stage" && find . -type f -o -type l | sed 's|^\./|/|; s|^/usr/bin/delvora$|/usr/games/delvora|' | sort) \
  >"$work/installed.txt"
dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./|/|' | sort >"$work/packed.txt"
if ! diff "$work/installed.txt" "$work/packed.txt" >"$work/files.diff"; then
  cat "$work/files.diff" >&2
  fail "the package's files differ from the install's (< installed only, > packed only)"
fi
# What the package unpacks plays too (the stripped program in /usr/games).
dpkg-deb -x "$deb" "$work/unpacked"
play_first_rock "$work/unpacked/usr/games/delvora"
# apt would install it with its dependencies (a simulation: the machine is left as it is).
apt-get install --simulate -qq "$root/$deb" >/dev/null || fail "apt-get cannot install $deb"
echo "check_install: $(wc -l <"$work/installed.txt") files installed and packed in $deb"
