#!/bin/sh
# Installs what is needed, builds the assembled ProgramFolder and starts the
# editor from it.
set -eu
cd "$(dirname "$0")/.."
if [ "$(id -u)" = 0 ]; then
  scripts/install-deps.sh
fi
cmake --preset default
cmake --build --preset default --target glimmerdeck
exec build/ProgramFolder/glimmerdeck "$@"
