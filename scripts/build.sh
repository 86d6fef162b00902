#!/usr/bin/env bash
# Installs what is missing and builds into build/ with warnings on:
# everything (the two plug-ins with their skins, Pellick and Tobrin, the
# tools, the tests and the benchmarks), or only the targets named.
#
#   scripts/build.sh [TARGET ...]
#
# A unity build without debug information; ccache is used when installed.
# QX_BUILD_DIR names another build folder.
set -euo pipefail
source "$(dirname "$0")/options.sh"
targets=()
for arg in "$@"; do
  case "$arg" in
    -h|--help) usage; exit 0 ;;
    -*) echo "build.sh: unknown option '$arg'" >&2; usage >&2; exit 2 ;;
    *) targets+=(--target "$arg") ;;
  esac
done
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QX_BUILD_DIR:-$root/build}"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
fi
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
