#!/usr/bin/env bash
# Writes the game screen's screenshots in docs/screenshots/ with the headless driver, at the design size
# (960 x 600, desktop) and at a phone's 1920 x 1080 (android): a new game with its welcome alert, the first
# rock being mined, a log of four messages, the upgrades panel new and played, a pickaxe with an element, a
# trophy and a late level; the Diamonds button sparkling for a ready video, the free-stuff panel with a
# ready video, a reward dialog over it, and the rewarded video playing; the settings, trophies and
# how-to-play panels; the feedback of play (taps, a forge, smoke) and the full-bleed cave on a tablet, a
# wide phone and a tall window.
# Usage: tools/shoot_screens.sh [BINARY [NAME...]]   (default build/dev/delvora; NAMEs: only those shots)
set -euo pipefail
if [ "${1:-}" = "--help" ]; then sed -n '2,10p' "$0"; exit 0; fi
root="$(cd "$(dirname "$0")/.." && pwd)"
bin="${1:-$root/build/dev/delvora}"
only=" ${*:2} "
out="$root/docs/screenshots"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

shoot() {  # NAME SCRIPT [SIZES]
  local name="$1" script="$2" sizes="${3:-desktop 960x600,android 1920x1080}"
  if [ "$only" != "  " ] && [[ "$only" != *" $name "* ]]; then return; fi
  local IFS=,
  for size in $sizes; do
    IFS=' '
    set -- $size
    local dir="$work/$name-$1-$2"
    mkdir -p "$dir"
    printf '%s\nscreenshot %s\n' "$script" "$out/${name}_$2.png" |
      SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$bin" --headless --script - --seed 7 \
        --data-dir "$dir" --device "$1" --screen "$2" > /dev/null 2> "$dir/console.txt" || { cat "$dir/console.txt"; exit 1; }
  done
}

strong='game pickaxe {"id": "perfect_5", "name": "Heart of the Mountain", "power": 5000000, "element": "flaming"}'

shoot welcome 'wait 1000'
shoot mining 'wait 1000
tap priority:buttonOK
wait 400
tap screens:gameContent
wait 200
tap screens:gameContent
wait 60'
shoot log 'game maxLevelEnabled 1
game diamonds 10
wait 1000
tap screens:craftMovie/button
wait 200
tap screens:craftMovie/button
wait 200
tap screens:craftMovie/button
wait 500'
shoot element 'game maxLevelEnabled 60
game currentLevel 40
game coin 2480375
game diamonds 17
game taps 48211
game pickaxe {"id": "perfect_3", "name": "Stormcaller", "power": 2500, "element": "electric"}
wait 1000'
shoot trophy "game maxLevelEnabled 63
game currentLevel 63
$strong
wait 1000
tap screens:gameContent
wait 700"
shoot late "game maxLevelEnabled 305
game currentLevel 300
game coin 123456789
game diamonds 42
game taps 912345
$strong
wait 1000
tap screens:gameContent
wait 2000"
# The upgrades panel: a new game's (nothing affordable yet), and a played game's with one upgrade at its
# top level, some affordable and some not.
shoot panel_upgrade_new 'wait 1000
tap priority:buttonOK
wait 400
tap screens:buttonUpgrade
wait 1000'
shoot panel_upgrade_max 'game maxLevelEnabled 60
game currentLevel 40
game coin 2000
game diamonds 5
game upgrades {"blacksmith": 2, "perfect_chance": 59, "quality": 12, "luck_diamond": 3, "without_diamond": 0, "click_damage": 1}
wait 1000
tap screens:buttonUpgrade
wait 1000'
# A video ready: the game screen's Diamonds button sparkles (the panel covers it once open). Then the
# free-stuff panel on the real services: Watch enabled, the reward dialog of a Facebook share, and the
# rewarded video half way.
shoot game_video 'game maxLevelEnabled 3
game coin 1000
game diamonds 12
wait 1000
video ready
wait 1000'
panel='game maxLevelEnabled 3
game coin 1000
game diamonds 12
wait 1000
video ready
tap screens:buttonDiamonds
wait 1000'
shoot panel_diamonds_video "$panel"
shoot panel_diamonds_dialog "$panel
tap popups:buttonFacebook
wait 1500"
shoot video_overlay "$panel
tap popups:buttonReward
wait 2400"
# The panels of the gear, the podium and the book: settings (each page, the import question, a damaged
# line, the reset's second question), the trophies and records of a game at rock 130, and two pages of
# how to play.
played='game maxLevelEnabled 130
game currentLevel 128
game coin 4857211
game diamonds 23
game taps 65432
game craftCount 87
game rocksDestroyed 3120
game diamondsFound 61
game timePlayed 15780
game bestPickaxeId "perfect_3"
game bestPickaxeName "Stormcaller"
game bestPickaxePower 2500
game bestPickaxeElement "electric"
game pickaxe {"id": "perfect_3", "name": "Stormcaller", "power": 2500, "element": "electric"}
wait 1000'
settings="$played
tap screens:buttonConfig
wait 600"
shoot panel_settings "$settings"
shoot panel_settings_save "$settings
tap popups:tabSave
tap popups:pageSave/buttonExport
clipboard DELVORA1:AAAA:00000000
tap popups:pageSave/buttonPaste
tap popups:pageSave/buttonImport
wait 100"
shoot panel_settings_import "$settings
tap popups:tabSave
tap popups:pageSave/buttonExport
tap popups:pageSave/buttonPaste
tap popups:pageSave/buttonImport
wait 700"
shoot panel_settings_backups "$played
wait 1800500
tap screens:buttonConfig
wait 600
tap popups:tabBackups
wait 100"
shoot panel_settings_about "$settings
tap popups:tabAbout
wait 100"
shoot panel_settings_reset "$settings
tap popups:pageGeneral/buttonReset
wait 700
tap priority:buttonYes
wait 900"
shoot panel_records "$played
tap screens:buttonRanking
wait 600"
shoot panel_help "$played
tap screens:buttonWiki
wait 600"
shoot panel_help_craft "$played
tap screens:buttonWiki
wait 600
tap popups:buttonNext
tap popups:buttonNext
tap popups:buttonNext
wait 100"
# The feel of play: ten taps a second with a strong pickaxe (damage numbers, coin pops, chips, a
# flying diamond), a stronger craft (the forge's flash and sparks) and a failed one (smoke).
shoot feedback "$strong
game maxLevelEnabled 60
game currentLevel 40
wait 1000
tap screens:gameContent
wait 100
tap screens:gameContent
wait 100
tap screens:gameContent
wait 100
tap screens:gameContent
wait 160"
shoot forge 'game maxLevelEnabled 60
game currentLevel 40
game diamonds 9
wait 1000
tap screens:craftMovie/button
wait 120'
shoot smoke "$strong
game maxLevelEnabled 60
game currentLevel 40
game diamonds 9
wait 1000
tap screens:craftMovie/button
wait 150"
# Screens of other shapes: the cave goes on into the margins (a 4:3 tablet, a 20:9 phone, a tall window).
shoot fullbleed 'game maxLevelEnabled 12
game currentLevel 12
wait 1000' "android 2048x1536,android 2400x1080,android 1200x1600"
echo "screenshots in $out"
