#!/bin/sh
# Runs every libFuzzer target of build-fuzz/ for SECONDS each, two at a time,
# at low priority, each from its seed corpus fuzz/AREA/corpus/NAME. A target
# is found by its source fuzz/AREA/fuzz_NAME.cpp, so targets added later are
# run too. Afterwards each target's corpus is merged back into the repository
# minimised (only inputs that add coverage stay); a crash, leak or slow input
# is left in build-fuzz/findings/ and makes the script exit 1.
#
#   scripts/fuzz.sh SECONDS [NAME-PATTERN]       e.g. scripts/fuzz.sh 600 'midi|avi'
#
# Build first: cmake --preset fuzz && cmake --build --preset fuzz
# The summary (runs, execs per second, coverage) is added to build-fuzz/fuzz-summary.txt.
set -eu
cd "$(dirname "$0")/.."
seconds=${1:?usage: scripts/fuzz.sh SECONDS [NAME-PATTERN]}
pattern=${2:-.*}
jobs=${GD_FUZZ_JOBS:-2}
root=$(pwd)
out="$root/build-fuzz"
mkdir -p "$out/fuzz-logs" "$out/findings"

# One target: fuzz into a scratch corpus seeded from the repository's, then
# merge into the repository's seeds what adds coverage to them (the seeds
# themselves, named regression inputs among them, all stay).
run_one() {
  src=$1
  area=$(basename "$(dirname "$src")")
  name=$(basename "$src" .cpp)
  name=${name#fuzz_}
  exe="$out/fuzz/$area/fuzz_$name"
  seeds="$root/fuzz/$area/corpus/$name"
  log="$out/fuzz-logs/$name.log"
  if [ ! -x "$exe" ]; then
    echo "$name: not built ($exe)" >>"$out/fuzz-summary.txt"
    return 1
  fi
  scratch=$(mktemp -d)
  mkdir -p "$scratch/grown" "$seeds"
  cp -r "$seeds/." "$scratch/grown/"
  status=0
  # A decode that takes longer than the timeout is a finding too: every
  # input must be read or refused quickly, also under the sanitizers.
  LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp" \
    nice -n 19 "$exe" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$out/findings/$name-" \
    "$scratch/grown" >"$log" 2>&1 || status=$?
  LSAN_OPTIONS="suppressions=$root/fuzz/lsan.supp" \
    nice -n 19 "$exe" -merge=1 -timeout=20 -rss_limit_mb=2560 "$seeds" "$scratch/grown" \
    >"$log.merge" 2>&1 || status=$?
  rm -rf "$scratch"
  # libFuzzer's last status line: "#RUNS DONE cov: C ft: F corp: N/S ... exec/s: E ..."
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  runs=$(printf '%s\n' "$last" | sed -n 's/^#\([0-9]*\).*/\1/p')
  cov=$(printf '%s\n' "$last" | sed -n 's/.* cov: \([0-9]*\).*/\1/p')
  ft=$(printf '%s\n' "$last" | sed -n 's/.* ft: \([0-9]*\).*/\1/p')
  eps=$(grep -E '^stat::average_exec_per_sec' "$log" | sed 's/.*: *//')
  corpus=$(ls "$seeds" | wc -l)
  result=ok
  [ "$status" = 0 ] || result="FINDING (see $log)"
  printf '%-16s %ss runs %s exec/s %s cov %s ft %s corpus %s %s\n' "$name" "$seconds" "${runs:-?}" "${eps:-?}" \
    "${cov:-?}" "${ft:-?}" "$corpus" "$result" >>"$out/fuzz-summary.txt"
  return "$status"
}

if [ "${GD_FUZZ_ONE:-}" ]; then
  run_one "$GD_FUZZ_ONE"
  exit $?
fi

targets=$(ls "$root"/fuzz/*/fuzz_*.cpp | grep -E "/fuzz_($pattern)\.cpp$" || true)
[ -n "$targets" ] || { echo "no fuzz target matches $pattern" >&2; exit 2; }
echo "== $(date -u '+%F %H:%M') $seconds s per target, $jobs at a time" >>"$out/fuzz-summary.txt"
failed=0
printf '%s\n' $targets | xargs -P "$jobs" -I SRC env GD_FUZZ_ONE=SRC sh "$0" "$seconds" || failed=1
cat "$out/fuzz-summary.txt"
exit "$failed"
