#!/bin/sh
# Installs what is needed, builds everything and runs every test. Tests that
# need an X server get the Xvfb display started here; the others run on Qt's
# offscreen platform. The server must not reset when its last client leaves:
# a program started in that moment (the engine between two tests) is refused.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then
  scripts/install-deps.sh
fi
cmake --preset default
cmake --build --preset default
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" \
  ctest --preset default -j "$(nproc)" "$@"
