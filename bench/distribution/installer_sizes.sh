#!/bin/sh
# The installer of a three-photo project (1600 x 1200 JPEG photos) of each
# kind, as glimmerdeck-tool distribute builds it, with the time and CPU time
# each build takes and the load average beside it. The slide show is built
# twice: without music, and with a MIDI tune and a WAV file.
#
#   bench/distribution/installer_sizes.sh [PROGRAM_FOLDER]
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
program_folder=$(cd "${1:-$here/build/ProgramFolder}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
media="$work/media"
mkdir -p "$media" "$work/out"

# Photos of a few hundred kilobytes to a megabyte each, as a camera's are
# once scaled down: a gradient with some noise, so JPEG cannot make them tiny.
i=0
for colour in "#c03030" "#30a050" "#3050c0"; do
  i=$((i + 1))
  convert -size 1600x1200 "gradient:$colour-#f0e0a0" -attenuate 0.4 +noise Gaussian -quality 90 "$media/photo$i.jpg"
done
"$program_folder/glimmerdeck-tool" swf make "$media/movie.swf" --frames 48 >/dev/null
gst-launch-1.0 -q videotestsrc num-buffers=150 pattern=ball ! video/x-raw,width=320,height=240,framerate=25/1 \
  ! jpegenc ! avimux ! filesink location="$media/clip.avi"
echo "photos: $(du -cb "$media"/photo*.jpg | tail -1 | cut -f1) bytes"

build() { # name kind [--no-music]
  name=$1; kind=$2; shift 2
  python3 "$here/scripts/baseline-project.py" "$kind" "$media" "$work/$name.gld" "$@"
  /usr/bin/time -f "%e %U %S" -o "$work/time" "$program_folder/glimmerdeck-tool" distribute "$work/$name.gld" \
    --title "Size $name" --author Bench --out "$work/out" --kind "$kind" >/dev/null
  read -r wall user sys < "$work/time"
  size=$(stat -c %s "$work/out/Size ${name}_setup.exe")
  printf '%-22s %6.1f MB  %5.2f s (CPU %.2f s)  load %s\n' "$name" "$(echo "$size / 1048576" | bc -l)" "$wall" \
    "$(echo "$user + $sys" | bc -l)" "$(cut -d' ' -f1-3 /proc/loadavg)"
}
build slideshow slideshow --no-music
build slideshow-midi-wav slideshow
build 3d 3d
build video video
build flash flash
