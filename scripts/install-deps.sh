#!/bin/sh
# Installs every Debian 12 package that building, running and testing
# Glimmerdeck needs. Idempotent; run as root.
set -eu

PACKAGES="
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libgl-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev zlib1g-dev liblzma-dev
  libx11-dev libxcb1-dev libxcb-shm0-dev
  xvfb xauth x11-utils x11-apps imagemagick fonts-dejavu-core
  clang libclang-rt-14-dev libbenchmark-dev
  qt6-multimedia-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  gstreamer1.0-libav gstreamer1.0-tools libfluidsynth-dev fluidsynth timgm6mb-soundfont sox
  qt6-webengine-dev qt6-declarative-dev libzstd-dev zstd libopengl-dev libegl-dev libgles-dev
  libvips-tools xdotool patchelf binutils python3
  xscreensaver-gl
"

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -n "$missing" ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  # shellcheck disable=SC2086
  apt-get install -y -q --no-install-recommends $missing
fi

# Ruffle (the Flash backend) comes from the npm registry. Node.js may come
# from elsewhere than Debian, whose npm package would then conflict with it.
if ! command -v npm >/dev/null 2>&1; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends npm
fi
