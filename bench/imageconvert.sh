#!/usr/bin/env bash
# Twenty 12-megapixel JPEGs to PNG and to HEIC through the drop-action child (one run for all twenty, as a
# drop does it), side by side with ImageMagick's convert doing the same files one after another (HEIC at the
# same quality, 90), and fifty ten-page PDFs combined by the child. Wall-clock seconds, best of the runs.
# Usage: bench/imageconvert.sh [build dir] [runs]; PHOTOS=n takes n photos instead of twenty; BEFORE=<build
# dir> times that build's child too, in the same runs, one after the other, for a before-and-after.
set -euo pipefail
build=${1:-build}
runs=${2:-2}
photos=${PHOTOS:-20}
ondrel="$(cd "$build" && pwd)/src/ondrel"
before=${BEFORE:+$(cd "$BEFORE" && pwd)/src/ondrel}
magick=/usr/bin/convert
[ -x "$magick" ] || { echo "ImageMagick is not installed (scripts/bootstrap installs it)"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# This system's ImageMagick policy may refuse HEIC; the benchmark's own allows the formats it writes.
mkdir "$work/policy"
echo '<policymap><policy domain="coder" rights="read|write" pattern="{JPEG,PNG,HEIC}" /></policymap>' >"$work/policy/policy.xml"
export MAGICK_CONFIGURE_PATH="$work/policy"
mkdir "$work/in"
# Photo-like pictures: gradients under fine noise, JPEG at quality 90.
for i in $(seq "$photos"); do
  "$magick" -size 4000x3000 gradient:"rgb(20,40,$((i * 10)))-rgb(230,200,90)" -attenuate 0.6 +noise Gaussian \
    -quality 90 "$work/in/photo $i.jpg"
done
files=("$work/in"/*.jpg)
best() { # command…: the best wall time of $runs runs, in seconds
  local b=999999 s e t
  for _ in $(seq "$runs"); do
    rm -rf "$work/out"; mkdir "$work/out"
    s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
    t=$(( (e - s) / 1000000 )); (( t < b )) && b=$t
  done
  printf '%d.%03d s' $((b / 1000)) $((b % 1000))
}
magick_each() { # extension, extra arguments…
  local ext=$1; shift
  for f in "${files[@]}"; do "$magick" "$f" "$@" "$work/out/$(basename "${f%.jpg}").$ext"; done
}
load() { cut -d' ' -f1 /proc/loadavg; }
echo "$photos JPEGs to PNG:   ondrel $(best "$ondrel" --drop-action toPNG --into "$work/out" -- "${files[@]}"),  convert $(best magick_each png)${before:+,  before $(best "$before" --drop-action toPNG --into "$work/out" -- "${files[@]}")} (load $(load))"
echo "$photos JPEGs to HEIC:  ondrel $(best "$ondrel" --drop-action toHEIC --into "$work/out" -- "${files[@]}"),  convert $(best magick_each heic -quality 90)${before:+,  before $(best "$before" --drop-action toHEIC --into "$work/out" -- "${files[@]}")} (load $(load))"
# Fifty PDFs of ten Letter-sized pages each, made from one ten-page PDF of pictures.
"$magick" -size 612x792 gradient:white-gray "$work/page.png"
pages=(); for p in $(seq 10); do pages+=("$work/page.png"); done
"$ondrel" --drop-action imagesToPDF --into "$work/ten" -- "${pages[@]}" >/dev/null 2>&1
mv "$work/ten/Images.pdf" "$work/ten/Combined.pdf"
parts=(); for i in $(seq 50); do cp "$work/ten/Combined.pdf" "$work/in/part $i.pdf"; parts+=("$work/in/part $i.pdf"); done
echo "combine 50 PDFs of 10 pages: ondrel $(best "$ondrel" --drop-action combinePDF --into "$work/out" -- "${parts[@]}")"
