#!/usr/bin/env bash
# Two drop actions side by side with the tool a user would pick instead, each pair in one run:
#  - To WebP of a 12-megapixel photo through the drop-action child, against ImageMagick's mogrify at the same
#    quality (90);
#  - To PDF of six DOCX files through the child, which converts them all in one run of the office (in its own
#    profile, kept warm between drops), against LibreOffice's own "soffice --headless --convert-to pdf" of the
#    same six files in one call.
# Each side runs once to warm up (caches, the office's profile), then the best wall time of the runs counts;
# the two sides of a pair alternate run by run, so that other work on the machine weighs on both alike.
# The load average is printed before and after, as the ratio is what counts on a shared machine.
# Usage: bench/webpoffice.sh [build dir] [runs] [webp|pdf|both]
set -euo pipefail
build=${1:-build}
runs=${2:-3}
which=${3:-both}
ondrel="$(cd "$build" && pwd)/src/ondrel"
mogrify=/usr/bin/mogrify
[ -x "$mogrify" ] || { echo "ImageMagick is not installed (scripts/bootstrap installs it)"; exit 1; }
command -v soffice >/dev/null || { echo "LibreOffice is not installed"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/docx"

# A photo-like picture: a gradient under fine noise, JPEG at quality 90.
/usr/bin/convert -size 4000x3000 gradient:"rgb(20,40,120)-rgb(230,200,90)" -attenuate 0.6 +noise Gaussian \
  -quality 90 "$work/in/photo.jpg"
# Six documents of a few pages each, made DOCX by the child's own writer.
for i in $(seq 6); do
  {
    echo "# Report $i"
    for p in $(seq 40); do
      echo
      echo "## Part $p"
      echo
      echo "Paragraph $p of report $i: the quick brown fox jumps over the lazy dog, **twice**, and _then_ rests."
      echo "- one item"; echo "- another item"
    done
  } >"$work/in/report $i.md"
done
"$ondrel" --drop-action toDOCX --into "$work/docx" -- "$work/in"/report*.md >/dev/null 2>&1
docs=("$work/docx"/*.docx)
[ ${#docs[@]} -eq 6 ] || { echo "the six DOCX files were not made"; exit 1; }

seconds() { # command…: wall seconds in milliseconds
  local s e
  s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
  echo $(( (e - s) / 1000000 ))
}
show() { printf '%d.%03d s' $(($1 / 1000)) $(($1 % 1000)); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

ondrel_webp() { rm -rf "$work/out"; "$ondrel" --drop-action toWebP --into "$work/out" -- "$work/in/photo.jpg"; }
mogrify_webp() { rm -rf "$work/out"; mkdir "$work/out"; "$mogrify" -path "$work/out" -format webp -quality 90 "$work/in/photo.jpg"; }
ondrel_pdf() { rm -rf "$work/out"; "$ondrel" --drop-action toPDF --into "$work/out" -- "${docs[@]}"; }
soffice_pdf() { rm -rf "$work/out"; mkdir "$work/out"; soffice --headless --convert-to pdf --outdir "$work/out" "${docs[@]}"; }

pair() { # label, ours, theirs, their name
  local label=$1 ours=$2 theirs=$3 name=$4 a b bestA=999999999 bestB=999999999
  $ours >/dev/null 2>&1 || true
  $theirs >/dev/null 2>&1 || true
  for _ in $(seq "$runs"); do
    a=$(seconds $ours); (( a < bestA )) && bestA=$a
    b=$(seconds $theirs); (( b < bestB )) && bestB=$b
  done
  echo "$label: ondrel $(show $bestA), $name $(show $bestB): $(ratio $bestA $bestB)x"
}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
[ "$which" = pdf ] || pair "To WebP, one 12 MP photo" ondrel_webp mogrify_webp "mogrify"
if [ "$which" != webp ]; then
  pair "DOCX to PDF, six files" ondrel_pdf soffice_pdf "soffice"
  # Each side's PDFs, so that a quick run that wrote nothing does not pass for a fast one.
  ondrel_pdf >/dev/null 2>&1; n=$(ls "$work/out"/*.pdf 2>/dev/null | wc -l)
  echo "ondrel wrote $n PDFs"
  [ "$n" -eq 6 ] || { echo "ondrel did not write the six PDFs"; exit 1; }
fi
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
