#!/usr/bin/env bash
# Reads the bitmaps that test_torvel wrote with ImageMagick's identify, an
# independent reader, and checks their size and depth against what the test
# expected: a file of 8 bits or fewer is read through its colour table
# (PseudoClass), a deeper one as direct colour.
set -eu
dir=$1
[ -f "$dir/expect.txt" ] || { echo "no bitmaps were written"; exit 1; }
status=0
while read -r file width height depth; do
  depth=${depth%$'\r'}
  got=$(identify -format '%w %h %r' "$dir/$file" 2>&1) || { echo "$file: $got"; status=1; continue; }
  read -r w h class _ <<<"$got"
  if [ "$depth" -le 8 ]; then want=PseudoClass; else want=DirectClass; fi
  if [ "$w $h" != "$width $height" ]; then echo "$file: $w x $h, expected $width x $height"; status=1; fi
  if [ "$class" != "$want" ]; then echo "$file: $class, expected $want for $depth bits"; status=1; fi
  echo "$file: $got ($depth bits)"
done <"$dir/expect.txt"
exit $status
