#!/bin/sh
# Makes the sample show's music with sox: a plucked arpeggio over four chords,
# played twice, with a little reverb and a fade at the end (about 18 s).
#     sh data/samples/make-music.sh OUT.wav
set -eu
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
n=0
for chord in "C3 E3 G3 C4 E4 C4 G3 E3" "A2 C3 E3 A3 C4 A3 E3 C3" \
             "F2 A2 C3 F3 A3 F3 C3 A2" "G2 B2 D3 G3 B3 G3 D3 B2" \
             "C3 E3 G3 C4 E4 C4 G3 E3" "A2 C3 E3 A3 C4 A3 E3 C3" \
             "F2 A2 C3 F3 A3 F3 C3 A2" "G2 B2 D3 G3 D4 B3 G3 D3"; do
    for note in $chord; do
        n=$((n + 1))
        sox -q -n -r 22050 -c 1 -b 16 "$work/$(printf %03d $n).wav" synth 0.25 pluck "$note" vol 0.6
    done
done
sox -q -n -r 22050 -c 1 -b 16 "$work/999.wav" synth 1.5 pluck C3 pluck E3 pluck G3 pluck C4 remix - vol 0.5
# the fade comes first: after reverb, sox takes the wrong length for "-0"
sox -q "$work"/*.wav "$out" fade 0 -0 1.5 reverb 40 norm -3
