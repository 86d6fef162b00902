#!/usr/bin/env bash
# Makes the pictures of docs/ again from the build: the demo's results, the
# windows that filterhost, Pellick and Tobrin show under UI scripts like the
# README's, and the windows that tests picture (they leave them in
# build/screenshots/ and build/jigsaw-pictures/ under the same names). It
# builds everything first (scripts/build.sh).
#
#   scripts/docs-pictures.sh [--help]
#
# QX_BUILD_DIR names another build folder.
set -euo pipefail
source "$(dirname "$0")/options.sh"
take_no_arguments "$@"
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QX_BUILD_DIR:-$root/build}"
docs="$root/docs"
filterhost="$build/tools/filterhost/filterhost"
QX_BUILD_DIR="$build" "$root/scripts/build.sh" >/dev/null
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export QX_BUILD_DIR="$build" QX_NO_BUILD=1

# The demo's results, written as small as libpng makes them.
"$root/scripts/demo.sh" --out "$docs/quendle2-curl.png" --host --smallest-png >/dev/null
"$root/scripts/demo.sh" --out "$docs/quendle2-fold.png" --host --smallest-png \
  mode=fold foldangle=150 angle=20 >/dev/null
"$root/scripts/demo.sh" --varnix2 --host --smallest-png >/dev/null
cp "$root/out/varnix2-puzzle.png" "$root/out/varnix2-layout.png" "$docs/"

# Each plug-in from a folder of its own, so that it starts from its defaults.
for plugin in curl-plugin/Quendle2 jigsaw-plugin/Varnix2; do
  mkdir -p "$work/${plugin##*/}"
  cp "$build/$plugin.8bf" "$build/${plugin%/*}/resource.qxs4" "$work/${plugin##*/}/"
done
"$filterhost" "$work/Quendle2/Quendle2.8bf" --about --screenshot "$docs/quendle2-about.png" >/dev/null
printf '%s\n' 'wait 500' "shot $docs/quendle2-main.png" 'click Main_Fold' 'wait 500' \
  "shot $docs/quendle2-main-fold.png" 'click Main_Apply' >"$work/quendle2.txt"
"$filterhost" "$work/Quendle2/Quendle2.8bf" --in "$root/out/sample.png" --out "$work/dialog.png" --dialog \
  --ui-script "$work/quendle2.txt" >/dev/null
"$filterhost" "$work/Varnix2/Varnix2.8bf" --about --screenshot "$docs/varnix2-about.png" >/dev/null
printf '%s\n' 'wait 500' "shot $docs/varnix2-main-layout.png Main" 'key Ctrl+K' 'move Main_Preview' 'wait 500' \
  "shot $docs/varnix2-main-adjust.png Main" 'click Main_Apply' >"$work/varnix2.txt"
"$filterhost" "$work/Varnix2/Varnix2.8bf" --in "$root/out/sample.png" --out "$work/knives.png" --dialog \
  --ui-script "$work/varnix2.txt" >/dev/null

# The setup's pages and the uninstaller's question, on a drives root that fixes
# drive C's free space (20 GB), so that the destination page shows the same
# figure on every machine.
mkdir -p "$work/drives"
printf 'C: 21474836480\n' >"$work/drives/free-space.txt"
printf '%s\n' 'wait 1500' "shot $docs/pellick-intro.png" 'wait 3200' "shot $docs/pellick-agreement.png" \
  'click Agree' 'wait 1000' "shot $docs/pellick-destination.png" 'click ReadMe' 'wait 500' \
  "shot $docs/pellick-readme.png" 'click Back' 'wait 500' 'click Install' 'wait 200' \
  "shot $docs/pellick-installed.png" 'click Finish' >"$work/install.txt"
"$build/setup/Pellick" --drives "$work/drives" --ui-script "$work/install.txt"
tobrin="$work/drives/C/Tarnell Quendle 2.0/Tobrin.exe"
chmod +x "$tobrin"
printf '%s\n' 'wait 500' "shot $docs/tobrin-question.png" 'click Info_Cancel' >"$work/remove.txt"
"$tobrin" --drives "$work/drives" --ui-script "$work/remove.txt"

# The windows the tests picture.
ctest --test-dir "$build" --output-on-failure -R '^(CutterTest\.APictureOfTheCutterBesideTheMainWindow|'\
'EffectWindowsTest\.PicturesOfTheSevenWindows|PresetsManagerTest\.Screenshots|PreferencesTest\.Screenshot|'\
'ShapeNameDialogTest\.OpensWithTheWholeNameSelectedInTheField|'\
'ChannelListTest\.ModesAreOfferedOnlyOverASelectionAndCancelKeepsNoPlace)$' >/dev/null
cp "$build/jigsaw-pictures/varnix2-cutter.png" "$docs/"
for name in presets shape-name preferences channel-list fx-bc fx-bevel fx-hsl; do
  cp "$build/screenshots/varnix2-$name.png" "$docs/"
done
ls "$docs"/*.png
