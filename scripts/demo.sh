#!/usr/bin/env bash
# Curls the corner of a picture with Quendle2, or cuts it into jigsaw pieces
# with Varnix2, run by filterhost.
#
#   scripts/demo.sh [--in IMAGE] [--out FILE.png] [--qdst SETTINGS.qdst] [--script DESCRIPTOR]
#                   [--host "FILTERHOST OPTIONS"] [NAME=VALUE ...]
#   scripts/demo.sh --varnix2 [--in IMAGE] [--rows N] [--columns N] [--host "FILTERHOST OPTIONS"]
#
# Without --in it draws a sample picture of its own (out/sample.png). The
# parameters are Quendle2's defaults with a visible curl (radius=70
# level=32), or a settings file alone (--qdst, without those two), then
# NAME=VALUE settings (qx_curlparams --help lists them); --script plays a
# recorded scripting descriptor instead. The result, a PNG
# with the uncovered part transparent, goes to out/quendle2.png by default.
# --varnix2 lays a grid of rows x columns pieces (6 x 8) with the default
# knife shape and applies it twice without the dialog: in Puzzle mode (the
# pieces with the default effects over transparency, out/varnix2-puzzle.png)
# and in Layout mode (the knives in the foreground colour over the
# background colour, out/varnix2-layout.png); it takes none of Quendle2's
# --out, --qdst, --script and NAME=VALUE.
#
# It installs what is missing and builds what it runs (scripts/build.sh);
# QX_NO_BUILD=1 runs what is built as it is. QX_BUILD_DIR names another
# build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QX_BUILD_DIR:-$root/build}"
out_dir="$root/out"
input=""
output=""
qdst=""
script=""
host_options=""
settings=()
varnix2=0
rows=""
columns=""

source "$(dirname "$0")/options.sh"
fail() { echo "demo.sh: $1" >&2; usage >&2; exit 2; }

while [ $# -gt 0 ]; do
  case "$1" in
    --in|--out|--qdst|--script|--rows|--columns)
      if [ $# -lt 2 ] || [ -z "$2" ] || [ "${2#--}" != "$2" ]; then fail "$1 needs a value"; fi ;;&
    --host) [ $# -ge 2 ] || fail "--host needs filterhost's options" ;;&
    --in) input="$2"; shift 2 ;;
    --out) output="$2"; shift 2 ;;
    --qdst) qdst="$2"; shift 2 ;;
    --script) script="$2"; shift 2 ;;
    --host) host_options="$2"; shift 2 ;;
    --varnix2) varnix2=1; shift ;;
    --rows) rows="$2"; shift 2 ;;
    --columns) columns="$2"; shift 2 ;;
    -h|--help) usage; exit 0 ;;
    -*) fail "unknown option '$1'" ;;
    *=*) settings+=("$1"); shift ;;
    *) fail "unknown argument '$1'" ;;
  esac
done

if [ "$varnix2" = 1 ]; then
  [ -z "$output" ] || fail "--varnix2 writes out/varnix2-puzzle.png and out/varnix2-layout.png: it takes no --out"
  [ -z "$qdst" ] && [ -z "$script" ] || fail "--qdst and --script are Quendle2's: --varnix2 takes neither"
  [ ${#settings[@]} -eq 0 ] || fail "NAME=VALUE settings are Quendle2's: --varnix2 takes none ('${settings[0]}')"
else
  [ -z "$rows$columns" ] || fail "--rows and --columns go with --varnix2"
  [ -z "$qdst" ] || [ -z "$script" ] || fail "--qdst and --script are two ways to give the parameters: take one"
  [ -z "$script" ] || [ ${#settings[@]} -eq 0 ] || fail "--script plays a recorded descriptor: it takes no NAME=VALUE"
fi
[ -z "$input" ] || [ -f "$input" ] || fail "no picture '$input'"
output="${output:-$out_dir/quendle2.png}"

# Install what the build needs, then build what the demo runs when it is missing or out of date.
if [ "$varnix2" = 1 ]; then
  targets=(Varnix2 filterhost qx_samplepage qx_jigsawlayout)
else
  targets=(Quendle2 filterhost qx_samplepage qx_curlparams)
fi
if [ "${QX_NO_BUILD:-0}" = 0 ]; then
  QX_BUILD_DIR="$build" "$root/scripts/build.sh" "${targets[@]}" >/dev/null
fi

mkdir -p "$out_dir" "$(dirname "$output")"
if [ -z "$input" ]; then
  input="$out_dir/sample.png"
  "$build/tools/samplepage/qx_samplepage" "$input" 800 600
fi

# The plug-ins keep plugin.conf and last.data beside themselves: give each
# run a folder of its own.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

if [ "$varnix2" = 1 ]; then
  cp "$build/jigsaw-plugin/Varnix2.8bf" "$work/"
  layout="$build/tools/jigsawlayout/qx_jigsawlayout"
  # Puzzle mode over editable transparency: the gaps between the pieces show through.
  "$layout" "$work" --rows "${rows:-6}" --columns "${columns:-8}" --thickness 2 >/dev/null
  # shellcheck disable=SC2086
  "$build/tools/filterhost/filterhost" "$work/Varnix2.8bf" --in "$input" --out "$out_dir/varnix2-puzzle.png" \
    $host_options >/dev/null
  # Layout mode on a flat layer: the knives in the foreground colour over the background colour.
  "$layout" "$work" --rows "${rows:-6}" --columns "${columns:-8}" --thickness 2 --layout >/dev/null
  # shellcheck disable=SC2086
  "$build/tools/filterhost/filterhost" "$work/Varnix2.8bf" --in "$input" --out "$out_dir/varnix2-layout.png" \
    --case 1 --fore 31,122,114 --back 250,247,240 $host_options >/dev/null
  echo "$out_dir/varnix2-puzzle.png"
  echo "$out_dir/varnix2-layout.png"
  exit 0
fi

cp "$build/curl-plugin/Quendle2.8bf" "$work/"

if [ -z "$script" ]; then
  script="$work/params.txt"
  from=()
  [ -n "$qdst" ] && from=(--from "$qdst")
  [ -z "$qdst" ] && settings=(radius=70 level=32 "${settings[@]}")
  # The radius in pixels is stored as a share of the page: the picture's own size.
  "$build/tools/curlparams/qx_curlparams" --page-of "$input" "${from[@]}" "${settings[@]}" --script "$script"
else
  cp "$script" "$work/params.txt"
  script="$work/params.txt"
fi

# shellcheck disable=SC2086
"$build/tools/filterhost/filterhost" "$work/Quendle2.8bf" --in "$input" --out "$output" --script "$script" \
  $host_options >/dev/null
echo "$output"
