#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings on, and runs every
# test and the commands of the README and its docs/ pages
# (scripts/check-readme.sh); then builds again
# under AddressSanitizer + UndefinedBehaviorSanitizer and runs the tests once
# more, and under ThreadSanitizer for the tests of work on the thread pool
# (the pool, both engines' workers, filterhost's threads, both plug-ins on
# several workers). The sanitizer passes need about twice the first's time,
# so they run by default only where there are four cores or more (a two-core
# CI machine runs the first pass alone); QX_SANITIZE=1 asks for them
# anywhere, QX_SANITIZE=0 skips them. A run that skips them says so.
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

  cmake -S . -B build-tsan -DQX_TSAN=ON -DQX_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" >/dev/null
  cmake --build build-tsan -j"$jobs" --target test_framework_base test_jigsaw_plugin_engine \
    test_curl_plugin_engine test_tools test_jigsaw_plugin test_curl_plugin
  pool_tests='^(ThreadPool|BlockArena|EngineWorkersTest|KnifeAreaFinderTest|KnifeEdgeSettlerTest|PieceCutterTest'
  pool_tests+='|PieceGapCloserTest|ThreadedRender|HostThreads)\.|\.EveryWorkerCountAsksTheHostTheSameQuestions$|\.AnyProcessorCountWritesTheSameLayer$'
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ctest --test-dir build-tsan -j"$jobs" --output-on-failure --timeout 1200 --no-tests=error -R "$pool_tests"
elif [ "${QX_SANITIZE:-auto}" = 0 ]; then
  echo "test.sh: the sanitizer passes are skipped (QX_SANITIZE=0)"
else
  echo "test.sh: the sanitizer passes (AddressSanitizer with UndefinedBehaviorSanitizer, and ThreadSanitizer)" \
    "are skipped on $jobs cores; QX_SANITIZE=1 runs them"
fi
