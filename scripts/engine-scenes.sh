#!/bin/sh
# Runs vantor.exe under its own Xvfb once per scene position (0-16, the
# random one included) with a few generated pictures.
#   scripts/engine-scenes.sh screenshots OUTPUT_DIR   one PNG per scene after 4 s
#   scripts/engine-scenes.sh fps [SECONDS]            mean frames per second per scene, by the
#                                                     wall clock and per second of CPU time used
# Environment: PROGRAM_FOLDER (default build/ProgramFolder), SIZE (default
# 1280x1024 for screenshots, 1920x1080 for fps), DISPLAY_NUMBER (default 57),
# SCENES (default "0 1 ... 16").
set -eu
mode=${1:?"usage: $0 screenshots OUTPUT_DIR | fps [SECONDS]"}
here=$(cd "$(dirname "$0")/.." && pwd)
program=${PROGRAM_FOLDER:-$here/build/ProgramFolder}
display=:${DISPLAY_NUMBER:-57}
scenes=${SCENES:-"0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16"}
case "$mode" in
  screenshots) out=${2:?"output folder"}; size=${SIZE:-1280x1024}; seconds=4; mkdir -p "$out" ;;
  fps) seconds=${2:-12}; size=${SIZE:-1920x1080} ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
[ -x "$program/vantor.exe" ] || { echo "no $program/vantor.exe: build the vantor target first" >&2; exit 1; }

work=$(mktemp -d)
Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT INT TERM
sleep 1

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
for scene in $scenes; do
  printf '%s\r\n' "$width" "$height" 0 1 30 "$scene" 4 > "$work/3dtemp.dat"
  if [ "$mode" = fps ]; then
    (cd "$work" && DISPLAY=$display QT_LOGGING_RULES="glimmerdeck.engine.info=true" \
      exec "$program/vantor.exe" 8 2> "$work/log") &
  else
    (cd "$work" && DISPLAY=$display exec "$program/vantor.exe" 8 2> "$work/log") &
  fi
  engine=$!
  sleep "$seconds"
  if [ "$mode" = screenshots ]; then
    DISPLAY=$display import -window root "$out/scene-$scene.png"
  fi
  kill "$engine" 2>/dev/null || true
  wait "$engine" 2>/dev/null || true
  if [ "$mode" = fps ]; then
    # The first two reports cover start-up; the rest are the steady rate.
    # cpu-fps: frames per second of CPU time used, what one free core would give.
    grep -o 'fps [0-9.]* cpu-fps [0-9.]*' "$work/log" | tail -n +3 |
      awk -v scene="$scene" '{f += $2; c += $4; n++}
        END {if (n) printf "scene %s: %.1f fps, %.1f fps per CPU second\n", scene, f / n, c / n;
             else printf "scene %s: no reports\n", scene}'
  else
    grep -v '^$' "$work/log" | sed "s/^/scene $scene: /" >&2 || true
  fi
done
