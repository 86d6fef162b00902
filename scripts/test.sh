#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings on, and runs every
# test and the README's commands (scripts/check-readme.sh); then builds again
# under AddressSanitizer + UndefinedBehaviorSanitizer and runs the tests once
# more. The second pass needs about twice the first's time, so it runs by
# default only where there are four cores or more (a two-core CI machine runs
# the first pass alone); QX_SANITIZE=1 asks for it anywhere, QX_SANITIZE=0
# skips it.
#
# The plain pass has no debug information (nothing reads it there); the
# sanitizer pass keeps line tables for its reports. Both are unity builds
# (QX_UNITY) and use ccache when it is installed.
#
#   scripts/test.sh [--help]
set -euo pipefail
source "$(dirname "$0")/options.sh"
take_no_arguments "$@"
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" >/dev/null
cmake --build build -j"$jobs"
ctest --test-dir build -j"$jobs" --output-on-failure --timeout 600
scripts/check-readme.sh

sanitize=${QX_SANITIZE:-auto}
if [ "$sanitize" = auto ]; then
  if [ "$jobs" -ge 4 ]; then sanitize=1; else sanitize=0; fi
fi
if [ "$sanitize" != 0 ]; then
  cmake -S . -B build-asan -DQX_SANITIZE=ON -DQX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
  cmake --build build-asan -j"$jobs"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir build-asan -j"$jobs" --output-on-failure --timeout 1200
fi
