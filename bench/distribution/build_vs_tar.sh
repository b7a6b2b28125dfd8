#!/bin/sh
# Building a slide show of N photos of S MB: glimmerdeck-tool distribute
# (staging, setup.iss, ISCC.exe with zstd) side by side with tar and zstd at
# the compiler's level over the same files. The goal: the build takes under
# 2x the time of tar. Wall time, CPU time (user + system, children included)
# and the load average are printed for both, since the machine may be shared.
#
#   bench/distribution/build_vs_tar.sh [PROGRAM_FOLDER] [N] [S]
#
# The photos are incompressible bytes, as JPEG data is to zstd.
set -eu
program_folder=${1:-build/ProgramFolder}
count=${2:-200}
megabytes=${3:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/photos" "$work/out" "$work/tar"
i=1
slides=""
while [ "$i" -le "$count" ]; do
    head -c "$((megabytes * 1024 * 1024))" /dev/urandom > "$work/photos/photo$i.jpg"
    slides="$slides$work/photos/photo$i.jpg
"
    i=$((i + 1))
done
# A project with the photos as slides, written by the program's own writer.
printf '%s' "$slides" > "$work/slides.txt"
python3 - "$work" <<'PY'
import sys, pathlib
work = pathlib.Path(sys.argv[1])
slides = [l for l in (work / "slides.txt").read_text().splitlines() if l]
# A whole project: the slides, then every other field at its default.
lines = [str(len(slides))] + slides + ["0", "TRUE", "600", "1500", "800", "8", "1", "0", "0", "1", "clBlack",
                                       "0", "1", "0", "30", "0", "", "1", "1", "0", "", "1"]
(work / "show.gld").write_bytes(("\r\n".join(lines) + "\r\n").encode())
PY
sync

/usr/bin/time -f "%e %U %S" -o "$work/time.build" \
  "$program_folder/glimmerdeck-tool" distribute "$work/show.gld" --title Bench --author Bench --out "$work/out" > /dev/null
load_build=$(cut -d' ' -f1-3 /proc/loadavg)
read -r build build_user build_sys < "$work/time.build"

sync
/usr/bin/time -f "%e %U %S" -o "$work/time.tar" tar -C "$work/photos" -I 'zstd -3 -T1 -q' -cf "$work/tar/photos.tar.zst" .
load_tar=$(cut -d' ' -f1-3 /proc/loadavg)
read -r tarred tar_user tar_sys < "$work/time.tar"

echo "photos: $count x $megabytes MB"
echo "distribute: ${build} s, CPU $(echo "$build_user + $build_sys" | bc) s ($(stat -c %s "$work/out/Bench_setup.exe") bytes), load $load_build"
echo "tar + zstd -3: ${tarred} s, CPU $(echo "$tar_user + $tar_sys" | bc) s ($(stat -c %s "$work/tar/photos.tar.zst") bytes), load $load_tar"
echo "ratio: $(echo "scale=2; $build / $tarred" | bc)"
