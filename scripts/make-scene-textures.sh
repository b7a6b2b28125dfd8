#!/bin/sh
# Draws the wall pictures of the bundled 3D scenes into data/textures/ with
# ImageMagick, from fixed seeds, so every run makes the same pictures.
# Nothing is downloaded. Usage: scripts/make-scene-textures.sh [OUTPUT_FOLDER]
set -eu
out=${1:-"$(dirname "$0")/../data/textures"}
mkdir -p "$out"
S=256
q="-quality 92 -strip"

# A cloudy fractal from a fixed seed, coloured from the first colour (dark
# parts) to the second (light parts): tone SEED BLUR DARK LIGHT
tone() {
  echo "-seed $1 -size ${S}x${S} plasma:fractal -blur 0x$2 -colorspace gray -auto-level -colorspace sRGB ( -size 1x256 gradient:$4-$3 ) -clut -type TrueColor"
}

# Prestidigitation: a purple stage curtain in folds.
convert -size ${S}x${S} xc: -fx "0.55+0.45*sin(i/7.0)" \
  \( $(tone 11 1 '#12001c' '#b04adf') \) -compose multiply -composite \
  $q "$out/curtain.jpg"
# Wind flags: a summer sky with clouds.
convert $(tone 12 6 '#2f7fd8' '#f4fbff') $q "$out/sky.jpg"
# Spectrum analysis: a dark grid of neon lines.
convert -size ${S}x${S} xc:'#05060f' -stroke '#00e5ff' -strokewidth 2 \
  -draw "line 0,32 256,32" -draw "line 0,96 256,96" -draw "line 0,160 256,160" -draw "line 0,224 256,224" \
  -stroke '#ff2bd6' -draw "line 32,0 32,256" -draw "line 96,0 96,256" -draw "line 160,0 160,256" -draw "line 224,0 224,256" \
  -blur 0x1.2 $q "$out/neongrid.jpg"
# Discotheque: a floor of coloured tiles.
convert -size 64x64 xc:'#ff1744' xc:'#00e676' +append \( xc:'#2979ff' -resize 64x64! xc:'#ffea00' -resize 64x64! +append \) -append \
  -write mpr:tile +delete -size ${S}x${S} tile:mpr:tile -bordercolor black -shave 2x2 -border 2x2 \
  -fill none -stroke black -strokewidth 3 -draw "line 0,64 256,64" -draw "line 0,192 256,192" -draw "line 64,0 64,256" -draw "line 192,0 192,256" \
  $q "$out/discofloor.jpg"
# Collisions: riveted steel plates.
convert $(tone 14 3 '#3a3d42' '#9aa0a8') \
  \( -size ${S}x${S} xc:gray50 +noise Gaussian -colorspace gray -motion-blur 0x12+0 \) -compose overlay -composite \
  -fill '#c8c8c8' -stroke '#303030' -draw "circle 16,16 20,16" -draw "circle 240,16 244,16" -draw "circle 16,240 20,240" -draw "circle 240,240 244,240" \
  -stroke '#202020' -strokewidth 2 -draw "line 128,0 128,256" -draw "line 0,128 256,128" $q "$out/steel.jpg"
# Hypnosis: black and white rings.
convert -size ${S}x${S} radial-gradient: -fx "0.5+0.5*sin(u*60)" -fill '#8a2be2' -tint 40 $q "$out/rings.jpg"
# Another dimensions: a blueprint grid.
convert -size ${S}x${S} xc:'#0b2a5a' -stroke '#6fa8ff' -strokewidth 1 \
  -draw "path 'M 0,0 L 0,256 M 64,0 L 64,256 M 128,0 L 128,256 M 192,0 L 192,256 M 0,64 L 256,64 M 0,128 L 256,128 M 0,192 L 256,192'" \
  -stroke '#a8cbff' -draw "rectangle 40,40 216,216" -draw "line 40,40 216,216" -draw "line 216,40 40,216" $q "$out/blueprint.jpg"
# In volcano: glowing lava.
convert $(tone 17 2 '#200000' '#ffd000') -sigmoidal-contrast 6x55% $q "$out/lava.jpg"
# Maya grotto: mossy stone blocks.
convert $(tone 18 1 '#1e2a14' '#8fa06a') -stroke '#1d2612' -strokewidth 3 \
  -draw "line 0,85 256,85" -draw "line 0,170 256,170" -draw "line 90,0 90,85" -draw "line 180,85 180,170" -draw "line 60,170 60,256" -draw "line 200,170 200,256" \
  $q "$out/stone.jpg"
# Scorching sun: heat on sand.
convert $(tone 19 6 '#ff5a00' '#fff2a0') $q "$out/sand.jpg"
# Magic glass: frosted, pale blue glass.
convert $(tone 20 8 '#5aa3c8' '#f0fbff') -spread 2 $q "$out/frost.jpg"
# Evening party: warm lights out of focus.
convert -size ${S}x${S} xc:'#140718' -fill '#ff9e2c' -draw "circle 40,50 62,50" -fill '#ff4f9a' -draw "circle 170,70 196,70" \
  -fill '#ffe066' -draw "circle 110,150 128,150" -fill '#7c4dff' -draw "circle 210,200 236,200" -fill '#ff6e40' -draw "circle 50,210 70,210" \
  -blur 0x9 $q "$out/bokeh.jpg"
# Black Hole: a dense star field.
convert -seed 21 -size ${S}x${S} xc:black +noise Random -colorspace gray -threshold 94% -blur 0x0.6 \
  \( -size ${S}x${S} radial-gradient:'#3b1f00'-black \) -compose screen -composite $q "$out/stars.jpg"
# Spirit room: violet and teal mist.
convert $(tone 22 10 '#3a1460' '#3fd0c0') $q "$out/mist.jpg"
# Empty space: a deep blue nebula with few stars.
convert $(tone 23 6 '#000000' '#2a3a9a') \
  \( -seed 24 -size ${S}x${S} xc:black +noise Random -colorspace gray -threshold 99.3% \) -compose screen -composite $q "$out/nebula.jpg"
# The custom scene's start picture: warm marble.
convert $(tone 25 2 '#9c8470' '#faf5ec') -swirl 120 $q "$out/mytexture.jpg"
