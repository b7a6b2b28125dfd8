#!/bin/sh
# Memory of an installed Flash saver playing a looping movie full screen:
# the proportional set size (PSS, from /proc/PID/smaps_rollup) summed over
# the saver and every process below it (the web engine's), sampled while it
# plays. Prints the processes once after 20 s, then one line per sample:
#     SECONDS  TOTAL_PSS_MB  TOTAL_RSS_MB  PROCESSES  CPU_PERCENT  LOAD_AVERAGE
# (CPU_PERCENT: processor time the processes used since the last sample, in
# percent of one core: what playing costs, whatever else the machine runs)
# and at the end the growth after the first minute (last sample against the
# first after 60 s; the garbage collectors swing single samples by 10-20 MB,
# so also the mean of the last five samples against the first five after
# 60 s, and the least-squares trend in MB per 10 minutes) and the mean CPU
# use.
#   bench/flash/flash-memory.sh [SECONDS]     (default 120; 1800 for a soak)
# Environment: PROGRAM_FOLDER (default build/ProgramFolder), SIZE (default
# 1920x1080), DISPLAY_NUMBER (default: the first free display), INTERVAL (default 10 s between
# samples), SAVER_USER: run the installed saver as this user (from root; the
# web engine's sandbox only runs for a normal user, as under XScreenSaver),
# SCREENSHOT: a PNG path; the screen is saved there after 20 s and again
# (with -2 before .png) a second later, to see the movie play. SMAPS: a path
# prefix; every process's /proc/PID/smaps (and command line) is copied to
# PREFIX.20s.PID and PREFIX.end.PID, to see where the memory is.
# Run from the repository root after building the default preset.
set -eu
seconds=${1:-120}
here=$(cd "$(dirname "$0")/../.." && pwd)
program=${PROGRAM_FOLDER:-$here/build/ProgramFolder}
size=${SIZE:-1920x1080}
interval=${INTERVAL:-10}
[ -x "$program/glimmerdeck-tool" ] || { echo "no $program/glimmerdeck-tool: build first" >&2; exit 1; }

. "$here/scripts/lib/start-xvfb.sh"

# Every process below the saver's shell (not the shell itself).
tree() {
  all=""
  next=$1
  while [ -n "$next" ]; do
    children=""
    for p in $next; do children="$children $(pgrep -P "$p" | tr '\n' ' ')"; done
    next=$(echo $children)
    all="$all $next"
  done
  echo $all
}
work=$(mktemp -d)
chmod 755 "$work"
saver=""
xvfb=""
cleanup() {
  # The saver and the web engine's processes, not only the shell around them.
  [ -n "$saver" ] && kill $(tree "$saver") "$saver" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# A movie with a moving square and vector shapes, 5 s per loop at 24 fps.
"$program/glimmerdeck-tool" swf make "$work/movie.swf" --compress zlib --size 800x600 --rate 24 --frames 120
printf '%s\r\n' 0 0 TRUE 500 1500 800 8 0 0 1 clBlack 0 1 0 30 0 "$work/movie.swf" 1 0 0 "" 1 \
  > "$work/movie.gld"
"$program/glimmerdeck-tool" distribute "$work/movie.gld" --title FlashMemory --author Bench \
  --out "$work/out" --kind flash > "$work/distribute.json"
installer=$(sed -n 's/.*"installer": *"\([^"]*\)".*/\1/p' "$work/distribute.json")

# Installed and run as the user would: a private home of its own.
mkdir -p "$work/home"
as_user() {
  if [ -n "${SAVER_USER:-}" ]; then
    chown -R "$SAVER_USER" "$work/home"
    runuser -u "$SAVER_USER" -- env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
      XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/home" "$@"
  else
    env HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" XDG_CONFIG_HOME="$work/home/.config" "$@"
  fi
}
scr=$(as_user "$installer" --silent | tail -n 1)
[ -x "$scr" ] || { echo "the installer printed no saver: $scr" >&2; exit 1; }

start_xvfb
(as_user env DISPLAY="$display" "$scr" /s >"$work/saver.log" 2>&1) &
saver=$!

# PSS and RSS in kB of one process; nothing for a process already gone or
# for the tools that start the saver (runuser, env).
memory() {
  case "$(cat "/proc/$1/comm" 2>/dev/null)" in runuser|env) return ;; esac
  awk '/^Pss:/ {p = $2} /^Rss:/ {r = $2} END {if (p != "") print p, r}' "/proc/$1/smaps_rollup" 2>/dev/null || true
}
# Processor time in clock ticks used so far by the processes below the saver.
ticks() {
  t=0
  for p in $(tree "$saver"); do
    case "$(cat "/proc/$p/comm" 2>/dev/null)" in runuser|env) continue ;; esac
    # Fields after the command name: utime and stime are the 12th and 13th.
    set -- $(sed 's/.*) //' "/proc/$p/stat" 2>/dev/null) ""
    [ $# -ge 13 ] && t=$((t + ${12} + ${13}))
  done
  echo "$t"
}
hz=$(getconf CLK_TCK)
sample() {
  pss=0 rss=0 n=0
  for p in $(tree "$saver"); do
    set -- $(memory "$p")
    [ $# -eq 2 ] || continue
    pss=$((pss + $1)) rss=$((rss + $2)) n=$((n + 1))
  done
  echo "$((pss / 1024)) $((rss / 1024)) $n"
}

sleep 20
if [ -n "${SCREENSHOT:-}" ]; then
  import -window root -display "$display" "$SCREENSHOT"
  sleep 1
  import -window root -display "$display" "${SCREENSHOT%.png}-2.png"
fi
# Copies of every process's memory map, with its command line.
keep_smaps() {
  [ -n "${SMAPS:-}" ] || return 0
  for p in $(tree "$saver"); do
    cp "/proc/$p/smaps" "$SMAPS.$1.$p" 2>/dev/null || continue
    tr '\0' ' ' < "/proc/$p/cmdline" > "$SMAPS.$1.$p.cmd"
  done
}
keep_smaps 20s
echo "processes after 20 s (PSS kB, RSS kB, command):"
for p in $(tree "$saver"); do
  set -- $(memory "$p")
  [ $# -eq 2 ] || continue
  echo "  $1 $2 $(tr '\0' ' ' < "/proc/$p/cmdline" | cut -c1-150)"
done
echo "seconds pss-MB rss-MB processes cpu-% load"
start=$(date +%s)
minute=""
last=""
firstTicks=$(ticks)
lastTicks=$firstTicks
lastNow=20
while :; do
  now=$(($(date +%s) - start + 20))
  kill -0 "$saver" 2>/dev/null || { echo "the saver ended early" >&2; cat "$work/saver.log" >&2; exit 1; }
  line=$(sample)
  t=$(ticks)
  cpu=$(awk -v d=$((t - lastTicks)) -v s=$((now - lastNow)) -v hz="$hz" 'BEGIN {printf "%.0f", (s > 0) ? 100 * d / hz / s : 0}')
  lastTicks=$t
  lastNow=$now
  echo "$now $line $cpu $(cut -d' ' -f1-3 /proc/loadavg)"
  pss=${line%% *}
  [ -z "$minute" ] && [ "$now" -ge 60 ] && minute=$pss
  [ "$now" -ge 60 ] && echo "$now $pss" >> "$work/after-minute"
  last=$pss
  [ "$now" -ge "$seconds" ] && break
  sleep "$interval"
done
keep_smaps end
[ -n "$minute" ] && echo "growth after the first minute: $((last - minute)) MB (from $minute to $last MB PSS)"
[ -s "$work/after-minute" ] && awk '
  { t[NR] = $1; m[NR] = $2; st += $1; sm += $2; stt += $1 * $1; stm += $1 * $2 }
  END {
    k = NR < 5 ? NR : 5
    for (i = 1; i <= k; i++) { first += m[i]; lastk += m[NR - k + i] }
    d = NR * stt - st * st
    slope = d > 0 ? (NR * stm - st * sm) / d * 600 : 0
    printf "mean of the first %d samples after 60 s %.1f MB, of the last %d %.1f MB (%+.1f); trend %+.1f MB per 10 minutes\n", k, first / k, k, lastk / k, (lastk - first) / k, slope
  }' "$work/after-minute"
awk -v d=$((lastTicks - firstTicks)) -v s=$((lastNow - 20)) -v hz="$hz" \
  'BEGIN {if (s > 0) printf "processor time: %.0f %% of one core from 20 s on\n", 100 * d / hz / s}'
exit 0
