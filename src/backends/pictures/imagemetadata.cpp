/*
 * Carries a picture's Exif, XMP and IPTC data from one file to another with exiv2. Whether it
 * comes from a path, from bytes or from separate blocks, the data ends up in the one Data value
 * behind a Metadata, where the setters and removers edit it in place. It leaves as an Exif block
 * and an XMP packet, or through embed(), which returns a new copy of an encoded file. The
 * functions that open or decode input run setUp() first, and errors exiv2 throws while parsing or
 * writing are caught and become an empty result.
 */
#include "backends/pictures/imagemetadata.h"

#include "backends/pictures/logging.h"

#include <QFile>

#include <exiv2/exiv2.hpp>
#include <exiv2/webpimage.hpp>

#include <mutex>

namespace backends::imagemetadata {

namespace {

// exiv2 wants its XMP toolkit set up once per process, BMFF (HEIF) reading switched on, and its own
// messages kept off standard error, which the drop-action child keeps for nothing.
void setUp()
{
    // When several threads arrive together, one runs the set-up and the others wait for it, so
    // none goes on with a half-initialised toolkit.
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
        Exiv2::enableBMFF(true);
    });
}

// XMP and IPTC fields that name a place, beside the GPS coordinates.
constexpr const char *xmpPlaces[] = {
    "Xmp.exif.GPS", "Xmp.photoshop.City", "Xmp.photoshop.State", "Xmp.photoshop.Country",
    "Xmp.iptc.Location", "Xmp.iptc.CountryCode", "Xmp.iptcExt.LocationCreated", "Xmp.iptcExt.LocationShown",
};
// Compared whole, so an entry has to be a complete key, unlike the XMP entries above, which serve
// as prefixes.
constexpr const char *iptcPlaces[] = {
    "Iptc.Application2.City", "Iptc.Application2.SubLocation", "Iptc.Application2.ProvinceState",
    "Iptc.Application2.CountryCode", "Iptc.Application2.CountryName", "Iptc.Application2.LocationCode",
    "Iptc.Application2.LocationName",
};

bool isXmpPlace(const std::string &key)
{
    // rfind() from position 0 can match only at the start, so "Xmp.exif.GPS" covers
    // Xmp.exif.GPSLatitude as well, and a structure's name covers the fields nested under it. A
    // shorter entry would widen what removeLocation() deletes.
    for (const char *prefix : xmpPlaces)
        if (key.rfind(prefix, 0) == 0)
            return true;
    return false;
}

bool isIptcPlace(const std::string &key)
{
    for (const char *name : iptcPlaces)
        if (key == name)
            return true;
    return false;
}

// The tag in the main image directory that points to the GPS directory counts too, so that it goes
// together with the data it points to.
bool isGps(const Exiv2::Exifdatum &datum)
{
    return datum.groupName() == "GPSInfo" || datum.key() == "Exif.Image.GPSTag";
}

template<typename Container, typename Test>
void eraseIf(Container &container, Test test)
{
    // erase() returns the element after the removed one, so the loop steps forward itself only
    // when it keeps an element; stepping from an erased one would use an invalid iterator.
    for (auto it = container.begin(); it != container.end();)
        it = test(*it) ? container.erase(it) : std::next(it);
}

} // namespace

// Copying this struct copies all three sets, which the copy constructor and copy assignment rely
// on.
struct Metadata::Data {
    Exiv2::ExifData exif;
    Exiv2::XmpData xmp;
    Exiv2::IptcData iptc;
};

// Allocates Data at once, because the other methods follow the pointer without checking it.
Metadata::Metadata() : d(std::make_unique<Data>()) {}
Metadata::~Metadata() = default;
Metadata::Metadata(const Metadata &other) : d(std::make_unique<Data>(*other.d)) {}
Metadata &Metadata::operator=(const Metadata &other)
{
    if (this != &other)
        *d = *other.d;
    return *this;
}
// A move takes the pointer and leaves the source without Data: after that it may only be destroyed
// or assigned to by a move.
Metadata::Metadata(Metadata &&) noexcept = default;
Metadata &Metadata::operator=(Metadata &&) noexcept = default;

namespace {

// `into` has to be the Data owned by `result`; it is passed separately because this free function
// cannot reach the private pointer.
std::optional<Metadata> readImage(Exiv2::Image &image, Metadata::Data &into, Metadata &&result, const QString &what)
{
    try {
        image.readMetadata();
        into.exif = image.exifData();
        into.xmp = image.xmpData();
        into.iptc = image.iptcData();
        // Hands over the pointer to the filled Data rather than copying the three sets.
        return std::move(result);
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "no metadata read from" << what << ":" << error.what();
        return std::nullopt;
    }
}

} // namespace

std::optional<Metadata> Metadata::read(const QString &path)
{
    setUp();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString(), false);
        if (!image.get())
            return std::nullopt;
        Metadata result;
        // Stays valid when `result` is moved, as the Data is on the heap and only the pointer to
        // it changes hands.
        Data &data = *result.d;
        return readImage(*image, data, std::move(result), path);
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "no metadata read from" << path << ":" << error.what();
        return std::nullopt;
    }
}

// The bytes need to last only for this call, since the three sets are copied out of the exiv2
// image before it goes.
std::optional<Metadata> Metadata::fromFile(const QByteArray &file)
{
    setUp();
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(file.constData()), long(file.size()));
        if (!image.get())
            return std::nullopt;
        Metadata result;
        Data &data = *result.d;
        return readImage(*image, data, std::move(result), QStringLiteral("a picture in memory"));
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "no metadata read from a picture in memory:" << error.what();
        return std::nullopt;
    }
}

// The blocks are decoded in separate try blocks, so a broken Exif block does not cost the XMP
// packet, nor the reverse. IPTC stays empty.
Metadata Metadata::fromBlocks(const QByteArray &exif, const QByteArray &xmp)
{
    setUp();
    Metadata result;
    try {
        if (!exif.isEmpty())
            Exiv2::ExifParser::decode(result.d->exif, reinterpret_cast<const Exiv2::byte *>(exif.constData()), uint32_t(exif.size()));
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "an Exif block that cannot be read:" << error.what();
        // Drops whatever was decoded before the error, so that half a block is never passed on.
        result.d->exif.clear();
    }
    try {
        if (!xmp.isEmpty())
            Exiv2::XmpParser::decode(result.d->xmp, xmp.toStdString());
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "an XMP packet that cannot be read:" << error.what();
        result.d->xmp.clear();
    }
    return result;
}

bool Metadata::isEmpty() const
{
    return d->exif.empty() && d->xmp.empty() && d->iptc.empty();
}

int Metadata::orientation() const
{
    try {
        const auto found = d->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (found != d->exif.end() && found->count() > 0) {
            const long value = found->toLong();
            // A value outside the range counts as unrecorded: 6 is returned as 6, while 0 or 9
            // gives 1.
            if (value >= 1 && value <= 8)
                return int(value);
        }
    } catch (const std::exception &) {
    }
    return 1;
}

void Metadata::setOrientation(int orientation)
{
    try {
        // Without a tag, 1 adds nothing, as a missing tag already reads as 1. An existing 6 must
        // be overwritten with 1, or readers would turn upright pixels again. The cast selects the
        // 16-bit type that Exif uses for this tag.
        if (d->exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation")) != d->exif.end() || orientation != 1)
            d->exif["Exif.Image.Orientation"] = uint16_t(orientation);
        // Only a value already present is updated, so that XMP does not contradict Exif.
        if (d->xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != d->xmp.end())
            d->xmp["Xmp.tiff.Orientation"] = std::to_string(orientation);
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the orientation cannot be recorded:" << error.what();
    }
}

void Metadata::removePixelSize()
{
    // Static, so that the lambda can use the list without capturing it.
    static const char *const keys[] = {"Exif.Photo.PixelXDimension", "Exif.Photo.PixelYDimension",
                                       "Exif.Image.ImageWidth", "Exif.Image.ImageLength"};
    eraseIf(d->exif, [](const Exiv2::Exifdatum &datum) {
        for (const char *key : keys)
            if (datum.key() == key)
                return true;
        return false;
    });
    eraseIf(d->xmp, [](const Exiv2::Xmpdatum &datum) {
        const std::string key = datum.key();
        return key == "Xmp.exif.PixelXDimension" || key == "Xmp.exif.PixelYDimension"
               || key == "Xmp.tiff.ImageWidth" || key == "Xmp.tiff.ImageLength";
    });
}

// Uses the same three tests as removeLocation(); a new kind of place belongs in those tests, so
// that finding and removing stay in step.
bool Metadata::hasLocation() const
{
    return std::any_of(d->exif.begin(), d->exif.end(), [](const Exiv2::Exifdatum &x) { return isGps(x); })
           || std::any_of(d->xmp.begin(), d->xmp.end(), [](const Exiv2::Xmpdatum &x) { return isXmpPlace(x.key()); })
           || std::any_of(d->iptc.begin(), d->iptc.end(), [](const Exiv2::Iptcdatum &x) { return isIptcPlace(x.key()); });
}

void Metadata::removeLocation()
{
    eraseIf(d->exif, [](const Exiv2::Exifdatum &datum) { return isGps(datum); });
    eraseIf(d->xmp, [](const Exiv2::Xmpdatum &datum) { return isXmpPlace(datum.key()); });
    eraseIf(d->iptc, [](const Exiv2::Iptcdatum &datum) { return isIptcPlace(datum.key()); });
}

QByteArray Metadata::exifBlock() const
{
    if (d->exif.empty())
        return {};
    try {
        Exiv2::Blob blob;
        // The byte order is fixed, whatever the source file used; the TIFF header at the start of
        // the block records it for readers.
        Exiv2::ExifParser::encode(blob, Exiv2::littleEndian, d->exif);
        return QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the Exif block cannot be written:" << error.what();
        return {};
    }
}

QByteArray Metadata::xmpPacket() const
{
    if (d->xmp.empty())
        return {};
    try {
        std::string packet;
        // Failure can come as a return code as well as an exception; both give the empty packet
        // that also stands for no XMP.
        if (Exiv2::XmpParser::encode(packet, d->xmp) != 0)
            return {};
        return QByteArray::fromStdString(packet);
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the XMP packet cannot be written:" << error.what();
        return {};
    }
}

std::optional<QByteArray> Metadata::embed(const QByteArray &file) const
{
    setUp();
    if (!canEmbed(file))
        return std::nullopt;
    try {
        Exiv2::Image::AutoPtr image = Exiv2::ImageFactory::open(reinterpret_cast<const Exiv2::byte *>(file.constData()), long(file.size()));
        if (!image.get())
            return std::nullopt;
        // The file's own metadata is loaded first, then replaced set by set, so a set that is
        // empty here ends up empty in the result too. The rewriting happens in exiv2's own buffer
        // and leaves `file` unchanged.
        image->readMetadata();
        image->setExifData(d->exif);
        image->setXmpData(d->xmp);
        image->setIptcData(d->iptc);
        image->writeMetadata();
        Exiv2::BasicIo &io = image->io();
        if (io.open() != 0)
            return std::nullopt;
        // Asked only after writing, since the new metadata may have changed the length.
        const long size = io.size();
        QByteArray out(qsizetype(size), Qt::Uninitialized);
        io.seek(0, Exiv2::BasicIo::beg);
        const long got = io.read(reinterpret_cast<Exiv2::byte *>(out.data()), size);
        io.close();
        // The array was allocated uninitialised, so a short read must be refused or stray memory
        // would pass for picture data.
        if (got != size)
            return std::nullopt;
        return out;
    } catch (const std::exception &error) {
        qCWarning(lcPictures) << "the metadata cannot be written into the picture:" << error.what();
        return std::nullopt;
    }
}

bool canEmbed(const QByteArray &file)
{
    setUp();
    try {
        // Judged from the leading bytes, not from a name. HEIF is recognised for reading but is
        // not in the list below, so embed() refuses it.
        const int type = Exiv2::ImageFactory::getType(reinterpret_cast<const Exiv2::byte *>(file.constData()), long(file.size()));
        return type == Exiv2::ImageType::jpeg || type == Exiv2::ImageType::png || type == Exiv2::ImageType::tiff
               || type == Exiv2::ImageType::webp;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace backends::imagemetadata
