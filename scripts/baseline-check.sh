#!/bin/sh
# Tries the installers on a clean desktop without Qt: a Debian 12 root made
# with debootstrap holding only the desktop baseline the product assumes,
# entered with chroot and shown on an Xvfb of this machine (its X socket is
# bound into the root). For each kind of screensaver it builds an installer
# of a three-photo project with glimmerdeck-tool, installs it silently as a
# normal user, runs the saver with "/s", checks that it shows something and
# that a key ends it, uninstalls it and checks that nothing is left. Then:
# two savers side by side (one removed, the other still runs), the
# installer's pages and the editor from a copy of the ProgramFolder
# (screenshots), and installers refused on roots without GStreamer or OpenGL.
#
#   scripts/baseline-check.sh [--cache DIR] [--display N] [--out DIR] [--program-folder DIR]
#
# Needs root (debootstrap, chroot, mounts) and Debian's archive the first
# time; the root is kept in the cache (default /work/.cache) and reused.
# Screenshots and logs go to --out (default /tmp/baseline-check).
set -eu

cache=/work/.cache
display=31
out=/tmp/baseline-check
here=$(cd "$(dirname "$0")/.." && pwd)
program_folder="$here/build/ProgramFolder"
while [ $# -gt 0 ]; do
  case "$1" in
    --cache) cache=$2; shift 2 ;;
    --display) display=$2; shift 2 ;;
    --out) out=$2; shift 2 ;;
    --program-folder) program_folder=$2; shift 2 ;;
    *) echo "usage: $0 [--cache DIR] [--display N] [--out DIR] [--program-folder DIR]" >&2; exit 2 ;;
  esac
done

BASELINE="libx11-6 libxcb1 libx11-xcb1 libxkbcommon0 libxkbcommon-x11-0 libgl1 libegl1 libgl1-mesa-dri fontconfig
fonts-dejavu-core libglib2.0-0 libfreetype6 libpng16-16 zlib1g libdbus-1-3 libgstreamer1.0-0 gstreamer1.0-plugins-base
gstreamer1.0-plugins-good libpulse0 xdg-utils procps"

fail() { echo "FAILED: $*" >&2; exit 1; }
step() { echo "== $*"; }

[ "$(id -u)" = 0 ] || fail "run as root (debootstrap, chroot and mounts need it)"
[ -x "$program_folder/glimmerdeck-tool" ] || fail "no built ProgramFolder at $program_folder"
for tool in debootstrap Xvfb xdotool import convert gst-launch-1.0; do
  command -v "$tool" >/dev/null || fail "$tool is missing (apt-get install debootstrap xvfb xdotool imagemagick gstreamer1.0-tools)"
done
mkdir -p "$cache" "$out"

# ---- the baseline root, made once --------------------------------------
root="$cache/baseline-root"
if [ ! -e "$root/.complete" ]; then
  step "making the baseline root in $root (debootstrap, needs the network)"
  rm -rf "$root.tmp"
  debootstrap --variant=minbase bookworm "$root.tmp" http://deb.debian.org/debian
  # apt, not debootstrap, resolves the baseline (it knows virtual packages).
  mount -t proc proc "$root.tmp/proc"
  chroot "$root.tmp" apt-get update -q || { umount "$root.tmp/proc"; fail "apt-get update in the root"; }
  # shellcheck disable=SC2086
  DEBIAN_FRONTEND=noninteractive chroot "$root.tmp" apt-get install -y -q --no-install-recommends $BASELINE \
    || { umount "$root.tmp/proc"; fail "installing the baseline in the root"; }
  chroot "$root.tmp" apt-get clean
  umount "$root.tmp/proc"
  rm -rf "$root"
  mv "$root.tmp" "$root"
  touch "$root/.complete"
fi

# ---- the installers of a three-photo project, one per kind ----------------
work=$(mktemp -d /tmp/baseline-check-work.XXXXXX)
mounts=""
xvfb_pid=""
cleanup() {
  for m in $mounts; do umount -l "$m" 2>/dev/null || true; done
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

step "building one installer per kind"
media="$work/media"
mkdir -p "$media" "$work/installers"
i=0
for colour in "#c03030" "#30a050" "#3050c0"; do
  i=$((i + 1))
  convert -size 1600x1200 "gradient:$colour-#f0e0a0" -quality 90 "$media/photo$i.jpg"
done
"$program_folder/glimmerdeck-tool" swf make "$media/movie.swf" --frames 48 >/dev/null
gst-launch-1.0 -q videotestsrc num-buffers=150 pattern=ball ! video/x-raw,width=320,height=240,framerate=25/1 \
  ! jpegenc ! avimux ! filesink location="$media/clip.avi"
for kind in slideshow 3d flash video; do
  project="$work/$kind.gld"
  python3 "$here/scripts/baseline-project.py" "$kind" "$media" "$project"
  "$program_folder/glimmerdeck-tool" distribute "$project" --title "Check $kind" --author "Baseline" \
    --out "$work/installers" --kind "$kind" >/dev/null || fail "distribute $kind"
  ls -l "$work/installers/Check ${kind}_setup.exe" | awk -v k="$kind" '{printf "   %s installer: %.1f MB\n", k, $5 / 1048576}'
done

# ---- a fresh copy of the root, a user, the X server -----------------------
fresh_root() { # name: sets r to a throw-away copy of the baseline root, uid to its user
  r="$work/$1"
  cp -a "$root" "$r"
  chroot "$r" useradd -m -s /bin/sh gdcheck >/dev/null
  uid=$(chroot "$r" id -u gdcheck)
  for m in proc dev tmp/.X11-unix; do
    mkdir -p "$r/$m"
  done
  mount -t proc proc "$r/proc"; mounts="$r/proc $mounts"
  mount --bind /dev "$r/dev"; mounts="$r/dev $mounts"
  # A desktop's shared memory folder, for the web engine.
  mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"; mounts="$r/dev/shm $mounts"
  mount --bind /tmp/.X11-unix "$r/tmp/.X11-unix"; mounts="$r/tmp/.X11-unix $mounts"
}
as_user() { # root command... (runs as gdcheck with a plain desktop environment)
  ar=$1; shift
  chroot --userspec=gdcheck:gdcheck "$ar" env -i HOME=/home/gdcheck USER=gdcheck PATH=/usr/local/bin:/usr/bin:/bin \
    DISPLAY=":$display" LANG=C.UTF-8 "$@"
}
# The same in the background: "start_as_user ... &" makes $! the program's own pid.
start_as_user() {
  ar=$1; shift
  exec chroot --userspec=gdcheck:gdcheck "$ar" env -i HOME=/home/gdcheck USER=gdcheck PATH=/usr/local/bin:/usr/bin:/bin \
    DISPLAY=":$display" LANG=C.UTF-8 "$@"
}

if [ ! -S "/tmp/.X11-unix/X$display" ]; then
  Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb_pid=$!
  sleep 2
fi
export DISPLAY=":$display"

shot() { import -window root -display ":$display" "$out/$1.png"; }
# The screen shows something other than one flat colour.
shows_something() {
  deviation=$(import -window root -display ":$display" png:- | convert - -colorspace gray -format '%[fx:standard_deviation]' info:)
  mean=$(import -window root -display ":$display" png:- | convert - -colorspace gray -format '%[fx:mean]' info:)
  python3 -c "import sys; sys.exit(0 if float('$mean') > 0.02 or float('$deviation') > 0.02 else 1)"
}

# Installs, runs "/s", checks the screen, a key, uninstalls, checks that nothing is left.
check_kind() { # root kind
  r=$1; kind=$2
  cp "$work/installers/Check ${kind}_setup.exe" "$r/home/gdcheck/"
  chown "$uid" "$r/home/gdcheck/Check ${kind}_setup.exe"
  saver=$(as_user "$r" "/home/gdcheck/Check ${kind}_setup.exe" --silent) || fail "$kind: silent install"
  step "$kind installed: $saver"
  start=$(date +%s%N)
  # The music log, with the seconds since the saver started, shows how long
  # the MIDI tune played (the slide show's first track; the WAV file follows).
  start_as_user "$r" env QT_LOGGING_RULES="glimmerdeck.music.debug=true" \
    QT_MESSAGE_PATTERN="%{time process} %{message}" "$saver" /s >"$out/$kind-saver.log" 2>&1 &
  pid=$!
  shown=""
  for _ in $(seq 1 120); do
    sleep 0.5
    if shows_something; then shown=yes; break; fi
  done
  shot "$kind-saver"
  if [ -z "$shown" ]; then
    pkill -P "$pid" || true; kill "$pid" || true
    fail "$kind: the saver showed nothing (see $out/$kind-saver.png, $out/$kind-saver.log)"
  fi
  echo "   on screen within $(( ($(date +%s%N) - start) / 1000000 )) ms"
  sleep 2
  if [ "$kind" = slideshow ]; then
    # MIDI through the FluidSynth of the saver's own runtime: it is loaded
    # from there, and the tune plays its 3.5 s before the next track starts
    # (a track that cannot play is passed over at once).
    for _ in $(seq 1 30); do grep -q "play 1" "$out/$kind-saver.log" && break; sleep 0.5; done
    grep -q "/Check slideshow/runtime/lib/libfluidsynth" "/proc/$pid/maps" \
      || fail "MIDI: the saver did not load the FluidSynth of its runtime (see $out/$kind-saver.log)"
    played=$(awk '/play 0 .*tune.mid/ && a == "" {a = $1} /play 1 .*tone.wav/ && a != "" && b == "" {b = $1} END {if (a != "" && b != "") printf "%.1f", b - a}' \
      "$out/$kind-saver.log")
    [ -n "$played" ] && python3 -c "import sys; sys.exit(0 if $played >= 3 else 1)" \
      || fail "MIDI: the tune did not play (${played:-no} s; see $out/$kind-saver.log)"
    echo "   MIDI tune played for $played s through the bundled FluidSynth"
  fi
  xdotool key x
  for _ in $(seq 1 40); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  if kill -0 "$pid" 2>/dev/null; then
    pkill -P "$pid" || true; kill "$pid"
    fail "$kind: a key did not end the saver"
  fi
  step "$kind: a key ended the saver"
  as_user "$r" "/home/gdcheck/Check ${kind}_setup.exe" --silent --uninstall || fail "$kind: uninstall"
  left=$(find "$r/home/gdcheck/.local" -mindepth 1 -not -type d 2>/dev/null | head -5)
  [ -z "$left" ] || fail "$kind: the uninstall left $left"
  left=$(find "$r/tmp" -maxdepth 1 -name 'glimmerdeck-setup-*' | head -1)
  [ -z "$left" ] || fail "$kind: the installer left $left"
  step "$kind: uninstalled, nothing left"
}

fresh_root kinds
for kind in slideshow 3d flash video; do
  check_kind "$r" "$kind"
done

step "two savers side by side"
cp "$work/installers/Check slideshow_setup.exe" "$work/installers/Check video_setup.exe" "$r/home/gdcheck/"
as_user "$r" "/home/gdcheck/Check slideshow_setup.exe" --silent >/dev/null || fail "first saver"
as_user "$r" "/home/gdcheck/Check video_setup.exe" --silent >/dev/null || fail "second saver"
as_user "$r" "/home/gdcheck/.local/share/glimmerdeck/apps/Check slideshow/uninstall" --silent --uninstall \
  || fail "the installed uninstaller"
[ ! -e "$r/home/gdcheck/.local/share/glimmerdeck/screensavers/Check slideshow.scr" ] || fail "first saver still there"
start_as_user "$r" "/home/gdcheck/.local/share/glimmerdeck/screensavers/Check video.scr" /s >"$out/side-by-side.log" 2>&1 &
pid=$!
shown=""
for _ in $(seq 1 60); do sleep 0.5; if shows_something; then shown=yes; break; fi; done
shot side-by-side
xdotool key x
sleep 3
kill -0 "$pid" 2>/dev/null && { kill "$pid"; fail "the second saver did not end on a key"; }
[ -n "$shown" ] || fail "the second saver showed nothing after the first was removed"
as_user "$r" "/home/gdcheck/Check video_setup.exe" --silent --uninstall >/dev/null
step "the second saver runs after the first was removed"

step "the installer's pages"
start_as_user "$r" "/home/gdcheck/Check slideshow_setup.exe" >"$out/pages.log" 2>&1 &
pid=$!
shown=""
for _ in $(seq 1 60); do sleep 0.5; if shows_something; then shown=yes; break; fi; done
sleep 1
shot installer-pages
kill -0 "$pid" 2>/dev/null || fail "the installer's pages did not open (see $out/pages.log)"
kill "$pid" 2>/dev/null || true
wait "$pid" 2>/dev/null || true
[ -n "$shown" ] || fail "the installer showed no page (see $out/installer-pages.png)"

step "the editor from a copy of the ProgramFolder"
cp -a "$program_folder" "$r/home/gdcheck/ProgramFolder"
chown -R "$uid" "$r/home/gdcheck/ProgramFolder"
start_as_user "$r" /home/gdcheck/ProgramFolder/glimmerdeck >"$out/editor.log" 2>&1 &
pid=$!
for _ in $(seq 1 60); do sleep 0.5; if shows_something; then break; fi; done
sleep 2
shot editor
kill -0 "$pid" 2>/dev/null || fail "the editor did not start (see $out/editor.log)"
kill "$pid"
wait "$pid" 2>/dev/null || true

step "desktops that lack part of the baseline"
missing_check() { # name packages-to-remove expected-word
  fresh_root "$1"
  m=$r
  chroot "$m" dpkg --purge --force-depends $2 >/dev/null 2>&1 || true
  cp "$work/installers/Check video_setup.exe" "$m/home/gdcheck/"
  if as_user "$m" "/home/gdcheck/Check video_setup.exe" --silent >"$out/$1.log" 2>&1; then
    fail "$1: the installer installed on a desktop without $3"
  fi
  grep -qi "$3" "$out/$1.log" || fail "$1: the message does not name $3: $(cat "$out/$1.log")"
  [ ! -e "$m/home/gdcheck/.local/share/glimmerdeck" ] || fail "$1: files were written"
  echo "   $(head -1 "$out/$1.log")"
}
missing_check no-gstreamer "libgstreamer1.0-0 gstreamer1.0-plugins-base gstreamer1.0-plugins-good libgstreamer-plugins-base1.0-0" gstreamer
missing_check no-opengl "libgl1 libegl1 libglx0 libegl-mesa0 libgl1-mesa-dri" "libEGL\|libGL\|OpenGL"

step "all checks passed; screenshots in $out"
