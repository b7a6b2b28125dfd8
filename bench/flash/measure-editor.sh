#!/bin/sh
# The editor's start-up time and resident memory, left on its first page and
# after a Flash page visit that plays a movie in the page's preview player.
# Memory counts the program and its child processes (the web engine's).
# Needs an X server in DISPLAY (e.g. Xvfb :50 -screen 0 1280x1024x24) and
# xdotool; run from the repository root after building the default preset.
set -eu
program=build/ProgramFolder/glimmerdeck
tool=build/bin/glimmerdeck-tool
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT

# Resident memory of a process and all its descendants, in MB.
tree_rss() {
  pids="$1 $(pgrep -P "$1" | tr '\n' ' ')"
  for child in $(pgrep -P "$1"); do pids="$pids $(pgrep -P "$child" | tr '\n' ' ')"; done
  total=0
  for p in $pids; do
    kb=$(awk '/VmRSS/ {print $2}' "/proc/$p/status" 2>/dev/null || echo 0)
    total=$((total + ${kb:-0}))
  done
  echo $((total / 1024))
}

"$tool" swf make "$work/movie.swf" --compress zlib --frames 96 --rate 24 2>/dev/null

start=$(date +%s%N)
"$program" >/dev/null 2>&1 &
pid=$!
window=$(xdotool search --sync --onlyvisible --pid "$pid" --name "Glimmerdeck" | head -1)
ready=$(date +%s%N)
echo "start-up until the main window exists: $(((ready - start) / 1000000)) ms"
sleep 3
echo "resident memory on the slide show page: $(tree_rss "$pid") MB"
webengine=$(grep -c WebEngine "/proc/$pid/maps" || true)
echo "web engine libraries mapped: $webengine"

# Window-relative places of the Flash mode button and the page's buttons.
eval "$(xdotool getwindowgeometry --shell "$window")"
click() { xdotool mousemove $((X + $1)) $((Y + $2)) click 1; }
click 297 39   # "  Flash Saver"
sleep 2
echo "resident memory on the Flash page: $(tree_rss "$pid") MB"
click 366 80   # "Open SWF"
sleep 2
xdotool type --delay 10 "$work/movie.swf"
xdotool key Return
sleep 1
click 366 170  # "Play movie"
sleep 10
echo "resident memory after playing in the Flash preview: $(tree_rss "$pid") MB"
echo "web engine libraries mapped: $(grep -c WebEngine "/proc/$pid/maps" || true)"
