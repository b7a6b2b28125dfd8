#!/bin/sh
# Contact sheets of the transition effects: for every effect the frames at
# t = 0.25, 0.5 and 0.75, ten effects to a sheet, made with glimmerdeck-tool.
# usage: transition-contact-sheets.sh TOOL FROM.png TO.png OUTDIR [WxH] [GRAIN]
# Needs ImageMagick's montage.
set -eu
tool=$1 from=$2 to=$3 out=$4 size=${5:-320x180} grain=${6:-4}
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
pos=0
while [ $pos -le 133 ]; do
  "$tool" transition --effect $pos --from "$from" --to "$to" --size "$size" --frames 5 --grain "$grain" --out "$work/$pos"
  pos=$((pos + 1))
done
names=$("$tool" transition --bench --size 8x8 | tail -n +2 | cut -f1,2)
sheet=0
while [ $((sheet * 10)) -le 133 ]; do
  set --
  first=$((sheet * 10))
  last=$((first + 9)); [ $last -gt 133 ] && last=133
  p=$first
  while [ $p -le $last ]; do
    name=$(printf '%s\n' "$names" | awk -F'\t' -v p=$p '$1 == p { print $2 }')
    set -- "$@" -label "$p $name" "$work/$p/frame-0001.png" -label "" "$work/$p/frame-0002.png" -label "" "$work/$p/frame-0003.png"
    p=$((p + 1))
  done
  montage "$@" -tile 3x -geometry +4+4 -font DejaVu-Sans -pointsize 12 "$out/sheet-$(printf %02d $sheet).png"
  sheet=$((sheet + 1))
done
echo "sheets in $out"
