#!/bin/sh
# Builds everything in a checked build and runs every test in it, like
# scripts/test.sh does for the default build:
#   scripts/test-checked.sh asan    AddressSanitizer + UndefinedBehaviorSanitizer (build-asan/)
#   scripts/test-checked.sh debug   Debug build, assertions on (build-debug/)
# Any sanitizer report fails its test; tests/sanitizers/ lists the
# third-party reports that are suppressed, and why. The builds are heavy:
# they run at low priority and use ccache when it is installed.
set -eu
cd "$(dirname "$0")/.."
preset=${1:?usage: scripts/test-checked.sh asan|debug [ctest arguments]}
shift
case "$preset" in asan|debug) ;; *) echo "unknown preset $preset" >&2; exit 2 ;; esac
if [ "$(id -u)" = 0 ]; then
  scripts/install-deps.sh
fi
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
cmake --preset "$preset"
nice -n 10 cmake --build --preset "$preset"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  nice -n 10 ctest --preset "$preset" -j "$(nproc)" "$@"
