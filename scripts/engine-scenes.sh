#!/bin/sh
# Runs vantor.exe under its own Xvfb once per scene position (0-16, the
# random one included) with a few generated pictures.
#   scripts/engine-scenes.sh screenshots OUTPUT_DIR   one PNG per scene after 4 s
#   scripts/engine-scenes.sh fps [SECONDS]            mean frames per second per scene, by the
#                                                     wall clock and per second of CPU time used
# In fps mode the engine runs uncapped (GD_ENGINE_UNCAPPED=1: swap interval 0,
# no frame-time cap), and XScreenSaver's "cubestack -delay 0" (xscreensaver-gl)
# runs just before each scene, in a window of the same size, as the yardstick:
# each scene's ratio is to the cubestack run beside it, so a machine whose
# load changes during the run still compares like with like. cubestack's
# frames are counted by bench/engine/swapcount.c, preloaded.
# Environment: PROGRAM_FOLDER (default build/ProgramFolder), SIZE (default
# 1280x1024 for screenshots, 1920x1080 for fps), DISPLAY_NUMBER (default: the
# first free display),
# SCENES (default "0 1 ... 16"), BASELINE_FOLDER (fps: a second program
# folder, e.g. an older build, measured beside each scene as well),
# CUBESTACK (default /usr/libexec/xscreensaver/cubestack; "none" skips it).
set -eu
mode=${1:?"usage: $0 screenshots OUTPUT_DIR | fps [SECONDS]"}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${PROGRAM_FOLDER:-$here/build/ProgramFolder}
scenes=${SCENES:-"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"}
case "$mode" in
  screenshots) out=${2:?"output folder"}; size=${SIZE:-1280x1024}; seconds=4; mkdir -p "$out" ;;
  fps) seconds=${2:-12}; size=${SIZE:-1920x1080} ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
[ -x "$program/vantor.exe" ] || { echo "no $program/vantor.exe: build the vantor target first" >&2; exit 1; }
baseline=${BASELINE_FOLDER:-}
cubestack=${CUBESTACK:-/usr/libexec/xscreensaver/cubestack}
if [ "$mode" = fps ] && [ "$cubestack" != none ] && [ ! -x "$cubestack" ]; then
  echo "no $cubestack: install xscreensaver-gl (scripts/install-deps.sh) or set CUBESTACK=none" >&2
  exit 1
fi

work=$(mktemp -d)
xvfb=""
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT INT TERM
. "$here/scripts/lib/start-xvfb.sh"
start_xvfb

ln -s "$program/Profiles" "$work/Profiles"
ln -s "$program/textures" "$work/textures"
mkdir "$work/temp_photos"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
n=1
for colours in "#ff6b6b-#4b0082" "#ffd93d-#ff6f00" "#6bcB77-#004d40" "#4d96ff-#1a1a2e"; do
  convert -size 512x512 "gradient:$colours" -font "$font" -pointsize 260 -fill white -stroke black \
    -strokewidth 6 -gravity center -annotate 0 "$n" -quality 90 "$work/temp_photos/$n.jpg"
  n=$((n + 1))
done

width=${size%x*}
height=${size#*x}
if [ "$mode" = fps ] && [ "$cubestack" != none ]; then
  cc -shared -fPIC -O2 -o "$work/swapcount.so" "$here/bench/engine/swapcount.c" -ldl
fi

# Mean of the "fps F cpu-fps C" lines in a log after the first two (start-up): "F C", or nothing.
steady() {
  grep -o 'fps [0-9.]* cpu-fps [0-9.]*' "$1" | tail -n +3 |
    awk '{f += $2; c += $4; n++} END {if (n) printf "%.1f %.1f\n", f / n, c / n}'
}

uncapped=0
[ "$mode" = fps ] && uncapped=1
# Runs the engine of a program folder on the scene for $seconds; in
# screenshots mode takes the picture before it ends.
run_engine() {
  folder=$1
  (cd "$work" && DISPLAY=$display GD_ENGINE_UNCAPPED=$uncapped QT_LOGGING_RULES="glimmerdeck.engine.info=true" \
    exec "$folder/vantor.exe" 8 2> "$work/log") &
  engine=$!
  sleep "$seconds"
  if [ "$mode" = screenshots ]; then
    DISPLAY=$display import -window root "$out/scene-$scene.png"
  fi
  kill "$engine" 2>/dev/null || true
  wait "$engine" 2>/dev/null || true
}

run_cubestack() {
  LD_PRELOAD="$work/swapcount.so" DISPLAY=$display \
    "$cubestack" -delay 0 -geometry "${width}x${height}+0+0" 2> "$work/cubestack.log" &
  hack=$!
  sleep "$seconds"
  kill "$hack" 2>/dev/null || true
  wait "$hack" 2>/dev/null || true
}

[ "$mode" = fps ] && echo "# $(date -u +%FT%TZ), load average $(cut -d' ' -f1-3 /proc/loadavg), ${size}, ${seconds} s each, LP_NUM_THREADS=${LP_NUM_THREADS:-unset}"
for scene in $scenes; do
  printf '%s\r\n' "$width" "$height" 0 1 30 "$scene" 4 > "$work/3dtemp.dat"
  if [ "$mode" = screenshots ]; then
    run_engine "$program"
    grep -v '^$' "$work/log" | sed "s/^/scene $scene: /" >&2 || true
    continue
  fi
  # fps F (cpu-fps C) per run; the ratio is the scene's fps to cubestack's beside it.
  line="scene $scene:"
  cube=""
  if [ "$cubestack" != none ]; then
    run_cubestack
    cube=$(steady "$work/cubestack.log")
  fi
  if [ -n "$baseline" ]; then
    run_engine "$baseline"
    set -- $(steady "$work/log") "" ""
    line="$line baseline ${1:-none} fps (cpu ${2:-none}),"
  fi
  run_engine "$program"
  set -- $(steady "$work/log") "" ""
  fps=${1:-0}
  line="$line ${1:-no reports} fps (cpu ${2:-none})"
  if [ -n "$cube" ]; then
    set -- $cube
    line="$line, cubestack $1 fps (cpu $2), ratio $(awk -v a="$fps" -v b="$1" 'BEGIN {printf "%.2f", (b > 0) ? a / b : 0}')"
  fi
  echo "$line $(cut -d' ' -f1 /proc/loadavg)"
done
