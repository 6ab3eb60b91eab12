#!/usr/bin/env bash
# Bombs dropped on the drop-action child, measured by hand after a build: for each small file that claims or
# unpacks to something enormous, the child's wall time and peak resident memory (its own, and its converter's
# when one runs) per action, and whether it saved or failed. What a user would otherwise meet: the same files
# given to ImageMagick's convert, for the pictures.
# The second set feeds the programs a child runs (the ffmpeg program, the office suite), each held to a share of
# the machine's memory: a one-frame 16000 x 16000 film and an 8192 x 8192 H.264 film to WebM, a 25 MB CSV to
# XLSX and a DOCX of a 100,000-row table to PDF; the peak is the largest process's (the child or its program).
# Usage: bench/bombs.sh [build dir] [pictures|programs]   (both sets without the second argument)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-${BUILD_DIR:-build}}
only=${2:-}
ondrel="$build/src/ondrel"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {
  local action=$1 file=$2 out why
  out=$(mktemp -d "$work/out.XXXXXX")
  /usr/bin/time -f '%e %M' -o "$work/time" "$ondrel" --drop-action "$action" --into "$out" -- "$file" >"$work/lines" 2>/dev/null || true
  read -r seconds kilobytes < <(tail -n 1 "$work/time")
  local outcome=failed
  grep -q '^saved' "$work/lines" && outcome=saved
  grep -q '^copied' "$work/lines" && outcome=copied
  why=$(sed -n 's/^why\t//p' "$work/lines" | head -n 1)
  printf '  %-16s %-14s %7.1f s %7d MB peak  %s%s\n' "$(basename "$file")" "$action" "$seconds" $((kilobytes / 1024)) "$outcome" \
    "${why:+ ($why)}"
  rm -rf "$out"
}

if [ "$only" != programs ]; then

python3 - "$work" <<'EOF'
import struct, sys, zipfile, zlib
work = sys.argv[1]

# A JPEG of a few kilobytes whose frame header claims 65500 x 65500 pixels, progressive (libjpeg would hold
# every coefficient of the picture).
import subprocess
subprocess.run(["convert", "-size", "64x64", "plasma:", "-interlace", "JPEG", work + "/small.jpg"], check=True)
data = bytearray(open(work + "/small.jpg", "rb").read())
frame = data.find(b"\xff\xc2")
data[frame + 5:frame + 9] = struct.pack(">HH", 65500, 65500)
open(work + "/claims.jpg", "wb").write(data)

# 100,000 nested quotations.
open(work + "/nested.html", "w").write("<html><body>" + "<blockquote>" * 100000 + "deep" + "</blockquote>" * 100000 + "</body></html>")

# One page of 1 GiB of drawing instructions.
line = b"0 0 m 612 792 l S\n"
block = line * ((1 << 20) // len(line) + 1)
compressor = zlib.compressobj(9)
parts, size = [], 0
while size < (1 << 30):
    parts.append(compressor.compress(block))
    size += len(block)
parts.append(compressor.flush())
stream = b"".join(parts)
objects = [b"<< /Type /Catalog /Pages 2 0 R >>", b"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
           b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << >> >>",
           b"<< /Length %d /Filter /FlateDecode >>\nstream\n" % len(stream) + stream + b"\nendstream"]
pdf, offsets = bytearray(b"%PDF-1.4\n"), []
for number, body in enumerate(objects, 1):
    offsets.append(len(pdf))
    pdf += b"%d 0 obj\n" % number + body + b"\nendobj\n"
table = len(pdf)
pdf += b"xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)
for offset in offsets:
    pdf += b"%010d 00000 n \n" % offset
pdf += b"trailer\n<< /Size %d /Root 1 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, table)
open(work + "/drawing.pdf", "wb").write(pdf)

# An EPUB whose one chapter unpacks to 1.9 GiB.
with zipfile.ZipFile(work + "/book.epub", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as book:
    book.writestr(zipfile.ZipInfo("mimetype"), "application/epub+zip")
    book.writestr("META-INF/container.xml", '<?xml version="1.0"?><container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container"><rootfiles><rootfile full-path="OEBPS/book.opf" media-type="application/oebps-package+xml"/></rootfiles></container>')
    book.writestr("OEBPS/book.opf", '<?xml version="1.0"?><package xmlns="http://www.idpf.org/2007/opf" version="3.0"><manifest><item id="one" href="one.xhtml" media-type="application/xhtml+xml"/></manifest><spine><itemref idref="one"/></spine></package>')
    with book.open("OEBPS/one.xhtml", "w", force_zip64=True) as chapter:
        chapter.write(b"<html><body><p>")
        piece = b"a" * (1 << 24)
        for _ in range(int(1.9 * 64)):
            chapter.write(piece)
        chapter.write(b"</p></body></html>")

# A 17000 x 17000 PNG of a gradient (289 megapixels, just under the picture limit; under a megabyte).
side = 17000
def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
compressor = zlib.compressobj(9)
rows = []
for y in range(side):
    shade = 255 - y * 120 // side
    rows.append(compressor.compress(b"\0" + bytes((shade, shade, 255)) * side))
rows.append(compressor.flush())
with open(work + "/huge.png", "wb") as png:
    png.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", side, side, 8, 2, 0, 0, 0)))
    png.write(chunk(b"IDAT", b"".join(rows)) + chunk(b"IEND", b""))
EOF
ls -l "$work" | awk 'NR > 1 { printf "  %-12s %10d bytes\n", $9, $5 }'

echo "== the drop-action child"
for action in copyText cutOut toPNG; do run "$action" "$work/claims.jpg"; done
for action in copyText cutOut toJPEG toTIFF toBMP toGIF toHEIC toWebP; do run "$action" "$work/huge.png"; done
for action in toPDF toText; do run "$action" "$work/nested.html"; done
for action in copyText pagesToImages toText; do run "$action" "$work/drawing.pdf"; done
for action in toPDF toText; do run "$action" "$work/book.epub"; done

echo "== ImageMagick convert on the same pictures, side by side"
for file in claims.jpg huge.png; do
  /usr/bin/time -f '%e %M' -o "$work/time" timeout 300 convert "$work/$file" "$work/convert-out.jpg" >/dev/null 2>&1 || true
  read -r seconds kilobytes < <(tail -n 1 "$work/time")
  printf '  %-16s %-14s %7.1f s %7d MB peak\n' "$file" "convert to JPEG" "$seconds" $((kilobytes / 1024))
done
fi

[ "$only" = pictures ] && exit 0
echo "== the programs a child runs"
ffmpeg -v error -y -f lavfi -i color=c=0x3060a0:size=16000x16000 -frames:v 1 -c:v mjpeg -q:v 8 -pix_fmt yuvj420p \
  "$work/frame16000.mkv"
ffmpeg -v error -y -f lavfi -i testsrc2=size=8192x8192:rate=5 -frames:v 10 -c:v libx264 -preset ultrafast \
  -pix_fmt yuv420p "$work/film8192.mp4"
python3 - "$work" <<'EOF'
import random, sys, zipfile
work = sys.argv[1]

# 25 MB of table rows.
random.seed(1)
with open(work + "/table.csv", "w") as table:
    table.write("id,name,value,date,note\n")
    i = 0
    while table.tell() < 25_000_000:
        table.write(f"{i},name {i},{random.random() * 1000:.4f},2024-01-{i % 28 + 1:02d},a note on row {i}\n")
        i += 1

# A DOCX whose one table has 100,000 rows of three cells.
def cell(text):
    return '<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/></w:tcPr><w:p><w:r><w:t>%s</w:t></w:r></w:p></w:tc>' % text
rows = "".join("<w:tr>%s%s%s</w:tr>" % (cell(i), cell("Lunch %d" % i), cell(i * 7)) for i in range(100_000))
body = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>'
        '<w:tbl><w:tblPr><w:tblW w:w="9000" w:type="dxa"/></w:tblPr>' + rows + '</w:tbl><w:sectPr/></w:body></w:document>')
with zipfile.ZipFile(work + "/rows.docx", "w", zipfile.ZIP_DEFLATED) as docx:
    docx.writestr("[Content_Types].xml", '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"><Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/><Default Extension="xml" ContentType="application/xml"/><Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
    docx.writestr("_rels/.rels", '<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"><Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="word/document.xml"/></Relationships>')
    docx.writestr("word/document.xml", body)
EOF
for file in frame16000.mkv film8192.mp4 table.csv rows.docx; do
  printf '  %-16s %10d bytes\n' "$file" "$(stat -c %s "$work/$file")"
done
run toWebM "$work/frame16000.mkv"
run toWebM "$work/film8192.mp4"
run toXLSX "$work/table.csv"
run toPDF "$work/rows.docx"
