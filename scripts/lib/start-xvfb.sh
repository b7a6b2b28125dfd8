# Sourced by the benchmark scripts. start_xvfb starts Xvfb at $size: on
# display $DISPLAY_NUMBER when given, otherwise on the first free one Xvfb
# finds itself (-displayfd), so that runs beside other people's servers
# never take their displays. Needs $work (a scratch folder); sets xvfb
# (its PID) and display.
start_xvfb() {
  if [ -n "${DISPLAY_NUMBER:-}" ]; then
    display=:$DISPLAY_NUMBER
    Xvfb "$display" -screen 0 "${size}x24" -nolisten tcp -noreset >/dev/null 2>&1 &
    xvfb=$!
    sleep 1
  else
    Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    tries=0
    while [ ! -s "$work/display" ] && [ $tries -lt 100 ]; do sleep 0.1; tries=$((tries + 1)); done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    display=:$(head -n 1 "$work/display")
  fi
}
