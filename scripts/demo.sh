#!/usr/bin/env bash
# Curls the corner of a picture with Quendle2, run by filterhost.
#
#   scripts/demo.sh [--in IMAGE] [--out FILE.png] [--qdst SETTINGS.qdst] [--script DESCRIPTOR]
#                   [--host "FILTERHOST OPTIONS"] [NAME=VALUE ...]
#
# Without --in it draws a sample picture of its own (out/sample.png). The
# parameters are Quendle2's defaults with a visible curl, then a settings
# file (--qdst), then NAME=VALUE settings (qx_curlparams --help lists them);
# --script plays a recorded scripting descriptor instead. The result, a PNG
# with the uncovered part transparent, goes to out/quendle2.png by default.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QX_BUILD_DIR:-$root/build}"
out_dir="$root/out"
input=""
output="$out_dir/quendle2.png"
qdst=""
script=""
host_options=""
settings=()

while [ $# -gt 0 ]; do
  case "$1" in
    --in) input="$2"; shift 2 ;;
    --out) output="$2"; shift 2 ;;
    --qdst) qdst="$2"; shift 2 ;;
    --script) script="$2"; shift 2 ;;
    --host) host_options="$2"; shift 2 ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *=*) settings+=("$1"); shift ;;
    *) echo "demo.sh: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
done

# Install what the build needs, then build what the demo runs when it is missing or out of date.
"$root/scripts/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$(nproc)" --target Quendle2 filterhost qx_samplepage qx_curlparams >/dev/null

mkdir -p "$out_dir" "$(dirname "$output")"
if [ -z "$input" ]; then
  input="$out_dir/sample.png"
  "$build/tools/samplepage/qx_samplepage" "$input" 800 600
fi

# The plug-in keeps plugin.conf beside itself: give it a folder of its own.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$build/curl-plugin/Quendle2.8bf" "$work/"

if [ -z "$script" ]; then
  script="$work/params.txt"
  size=$(file -b "$input" 2>/dev/null | grep -oE '[0-9]+ ?x ?[0-9]+' | head -1 | tr -d ' ' | tr x , || true)
  from=()
  [ -n "$qdst" ] && from=(--from "$qdst")
  [ -z "$qdst" ] && settings=(radius=70 level=32 "${settings[@]}")
  "$build/tools/curlparams/qx_curlparams" ${size:+--page "$size"} "${from[@]}" "${settings[@]}" --script "$script"
else
  cp "$script" "$work/params.txt"
  script="$work/params.txt"
fi

# shellcheck disable=SC2086
"$build/tools/filterhost/filterhost" "$work/Quendle2.8bf" --in "$input" --out "$output" --script "$script" \
  $host_options >/dev/null
echo "$output"
