/*
 * Shrinks a PDF by swapping its plain 8-bit grey and RGB pictures for JPEG versions.
 * writeSmaller() walks the objects of the open document, has pixels() decode those it can
 * represent faithfully, scales and encodes them, and puts the result back when it takes fewer
 * bytes. The swaps are made in the open document itself, which is then written to the path.
 */
#include "backends/pictures/logging.h"
#include "backends/pictures/pdfdocument.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <cmath>
#include <cstring>
#include <set>

// The pictures of a PDF recompressed: apart from the rest of the rewrite, so that a program that only combines,
// splits or cleans PDFs maps no more of Qt than its Core.
namespace backends::pdfrewrite {

namespace {

// The pixels of an image stream as a picture, when it is a plain 8-bit grey or RGB image; none otherwise.
std::optional<QImage> pixels(QPDFObjectHandle image)
{
    QPDFObjectHandle dict = image.getDict();
    QPDFObjectHandle width = dict.getKey("/Width"), height = dict.getKey("/Height");
    QPDFObjectHandle bits = dict.getKey("/BitsPerComponent");
    if (!width.isInteger() || !height.isInteger() || !bits.isInteger() || bits.getIntValue() != 8)
        return std::nullopt;
    // A stencil mask holds no colours of its own, it says where to paint, so it is not a picture
    // to recompress.
    if (dict.getKey("/ImageMask").isBool() && dict.getKey("/ImageMask").getBoolValue())
        return std::nullopt;
    // These entries remap samples or make some of them transparent by value; JPEG's small errors
    // would shift which samples match.
    if (dict.hasKey("/Decode") || dict.hasKey("/Mask") || dict.hasKey("/SMaskInData"))
        return std::nullopt;
    QPDFObjectHandle space = dict.getKey("/ColorSpace");
    int components = 0;
    if (space.isNameAndEquals("/DeviceRGB"))
        components = 3;
    else if (space.isNameAndEquals("/DeviceGray"))
        components = 1;
    else if (space.isArray() && space.getArrayNItems() == 2 && space.getArrayItem(0).isNameAndEquals("/ICCBased")) {
        // An ICC profile's stream gives its number of channels as /N; 1 is handled as grey and 3
        // as RGB, while 4 leaves components at 0 and the picture is skipped.
        QPDFObjectHandle n = space.getArrayItem(1).isStream() ? space.getArrayItem(1).getDict().getKey("/N") : QPDFObjectHandle();
        if (n.isInteger() && (n.getIntValue() == 1 || n.getIntValue() == 3))
            components = int(n.getIntValue());
    }
    if (components == 0)
        return std::nullopt;
    const long long w = width.getIntValue(), h = height.getIntValue();
    // The limit comes before decoding and allocation; 10000 by 10000 pixels still passes.
    if (w <= 0 || h <= 0 || w * h > 100'000'000)
        return std::nullopt;
    const std::shared_ptr<Buffer> data = image.getStreamData(qpdf_dl_all);
    // The samples must fill the picture exactly, as the copy below trusts this size: 20 by 10 in
    // RGB needs 600 bytes.
    if (!data || data->getSize() != size_t(w * h * components))
        return std::nullopt;
    QImage picture(int(w), int(h), components == 3 ? QImage::Format_RGB888 : QImage::Format_Grayscale8);
    if (picture.isNull())
        return std::nullopt;
    const size_t row = size_t(w) * size_t(components);
    // Copied row by row because QImage pads its lines to 4 bytes and PDF does not: 5 RGB pixels
    // take 15 bytes there and 16 here.
    for (int y = 0; y < int(h); ++y)
        std::memcpy(picture.scanLine(y), data->getBuffer() + size_t(y) * row, row);
    return picture;
}

} // namespace

bool Document::writeSmaller(const QString &path, int longest, double quality)
{
    try {
        // Soft masks are left as they are: a lossy mask frays the edges it draws.
        std::set<QPDFObjGen> masks;
        // Masks are collected in a pass of their own, since a mask can come before the picture
        // that refers to it.
        std::vector<QPDFObjectHandle> objects = d->pdf.getAllObjects();
        for (QPDFObjectHandle &object : objects)
            if (object.isStream() && object.getDict().getKey("/SMask").isStream())
                masks.insert(object.getDict().getKey("/SMask").getObjGen());
        for (QPDFObjectHandle &object : objects) {
            if (!object.isStream() || masks.count(object.getObjGen()) > 0)
                continue;
            QPDFObjectHandle dict = object.getDict();
            if (!dict.getKey("/Subtype").isNameAndEquals("/Image"))
                continue;
            std::optional<QImage> picture = pixels(object);
            if (!picture)
                continue;
            // With longest 2000, 4000 by 3000 becomes 2000 by 1500; smaller pictures are never
            // enlarged.
            if (std::max(picture->width(), picture->height()) > longest)
                *picture = picture->scaled(longest, longest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            QByteArray jpeg;
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter writer(&buffer, "jpeg");
            writer.setQuality(int(std::lround(quality * 100)));
            if (!writer.write(*picture))
                continue;
            // Compared with the stored, still compressed bytes, as those are what the file would
            // save; a tie keeps the original.
            const std::shared_ptr<Buffer> raw = object.getRawStreamData();
            if (!raw || size_t(jpeg.size()) >= raw->getSize())
                continue;
            // The bytes are copied because the document keeps this buffer until it is written,
            // long after jpeg is gone.
            auto replacement = std::make_shared<Buffer>(size_t(jpeg.size()));
            std::memcpy(replacement->getBuffer(), jpeg.constData(), size_t(jpeg.size()));
            object.replaceStreamData(replacement, QPDFObjectHandle::newName("/DCTDecode"), QPDFObjectHandle::newNull());
            // The picture may have been scaled, and the dictionary has to agree with the size
            // inside the JPEG.
            dict.replaceKey("/Width", QPDFObjectHandle::newInteger(picture->width()));
            dict.replaceKey("/Height", QPDFObjectHandle::newInteger(picture->height()));
            // These parameters belonged to the previous filter and mean nothing to the JPEG one.
            dict.removeKey("/DecodeParms");
        }
    } catch (const std::exception &error) {
        // Nothing is written on this path, though pictures already swapped stay swapped in the
        // open document.
        qCWarning(lcPictures) << "the PDF's pictures cannot be recompressed:" << error.what();
        return false;
    }
    return write(d->pdf, path, true);
}

} // namespace backends::pdfrewrite
