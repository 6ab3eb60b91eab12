#include "drop/dropaction.h"

#include "drop/actiontile.h"
#include "ring/localization.h"


#include <QFileInfo>
#include <QPixmap>

#include <algorithm>
#include <array>

namespace {

using F = DropAction::Family;
using G = DropActionGroup;

struct Info {
    const char *raw;
    const char *title;
    const char *symbol;
    const char *label; // empty for tools
    F family;
    G group;
    const char *progress;
};

// Catalogue order: the fallback order of every list of actions.
constexpr std::array<Info, DropAction::count> catalogue{{
    {"toJPEG", "To JPEG", "photo", "JPEG", F::image, G::convert, "Converting…"},
    {"toPNG", "To PNG", "photo", "PNG", F::image, G::convert, "Converting…"},
    {"toHEIC", "To HEIC", "photo", "HEIC", F::image, G::convert, "Converting…"},
    {"toTIFF", "To TIFF", "photo", "TIFF", F::image, G::convert, "Converting…"},
    {"toBMP", "To BMP", "photo", "BMP", F::image, G::convert, "Converting…"},
    {"imageToGIF", "To GIF", "photo", "GIF", F::image, G::convert, "Converting…"},
    {"toWebP", "To WebP", "photo", "WEBP", F::image, G::convert, "Converting…"},
    {"toAVIF", "To AVIF", "photo", "AVIF", F::image, G::convert, "Converting…"},
    {"imagesToPDF", "Make a PDF", "doc.richtext", "PDF", F::image, G::convert, "Making a PDF…"},
    {"imageCompress", "Compress", "arrow.down.right.and.arrow.up.left", "", F::image, G::tools, "Opening Compress…"},
    {"withoutLocation", "Remove location", "location.slash", "", F::image, G::tools, "Removing the location…"},
    {"cutOut", "Remove background", "person.crop.rectangle", "", F::image, G::tools, "Removing the background…"},
    {"pagesToImages", "To PNG, a page each", "photo.on.rectangle", "PNG", F::pdf, G::convert, "Saving the pages…"},
    {"pagesToJPEG", "To JPG, a page each", "photo.on.rectangle", "JPG", F::pdf, G::convert, "Saving the pages…"},
    {"pdfSmaller", "Smaller PDF", "arrow.down.right.and.arrow.up.left", "", F::pdf, G::tools, "Making it smaller…"},
    {"combinePDF", "Combine into one PDF", "doc.on.doc", "", F::pdf, G::tools, "Combining…"},
    {"pdfSplit", "Split into pages", "rectangle.split.3x1", "", F::pdf, G::tools, "Splitting…"},
    {"pdfNoMetadata", "Remove metadata", "tag.slash", "", F::pdf, G::tools, "Removing the metadata…"},
    {"toMP4", "To MP4", "film", "MP4", F::video, G::convert, "Converting…"},
    {"toMOV", "To MOV", "film", "MOV", F::video, G::convert, "Converting…"},
    {"videoToGIF", "To GIF", "film", "GIF", F::video, G::convert, "Making a GIF…"},
    {"toWebM", "To WebM", "film", "WEBM", F::video, G::convert, "Converting…"},
    {"toMKV", "To MKV", "film", "MKV", F::video, G::convert, "Converting…"},
    {"toAVI", "To AVI", "film", "AVI", F::video, G::convert, "Converting…"},
    {"toWMV", "To WMV", "film", "WMV", F::video, G::convert, "Converting…"},
    {"videoSmaller", "Compress", "arrow.down.right.and.arrow.up.left", "", F::video, G::tools, "Opening Compress…"},
    {"removeAudio", "Remove audio", "speaker.slash", "", F::video, G::tools, "Removing the audio…"},
    {"videoNoMetadata", "Remove metadata", "tag.slash", "", F::video, G::tools, "Removing the metadata…"},
    {"toM4A", "To M4A", "waveform", "M4A", F::audio, G::convert, "Converting…"},
    {"toWAV", "To WAV", "waveform", "WAV", F::audio, G::convert, "Converting…"},
    {"toAIFF", "To AIFF", "waveform", "AIFF", F::audio, G::convert, "Converting…"},
    {"toFLAC", "To FLAC", "waveform", "FLAC", F::audio, G::convert, "Converting…"},
    {"toMP3", "To MP3", "waveform", "MP3", F::audio, G::convert, "Converting…"},
    {"toOGG", "To OGG", "waveform", "OGG", F::audio, G::convert, "Converting…"},
    {"toOpus", "To Opus", "waveform", "OPUS", F::audio, G::convert, "Converting…"},
    {"toWMA", "To WMA", "waveform", "WMA", F::audio, G::convert, "Converting…"},
    {"audioSmaller", "Smaller audio", "arrow.down.right.and.arrow.up.left", "", F::audio, G::tools, "Making it smaller…"},
    {"normalize", "Normalize", "waveform.path.ecg", "", F::audio, G::tools, "Normalizing…"},
    {"toMono", "Make mono", "speaker.wave.2", "", F::audio, G::tools, "Making it mono…"},
    {"toDOCX", "To Word", "doc.text", "DOCX", F::document, G::convert, "Converting…"},
    {"toRTF", "To RTF", "doc.text", "RTF", F::document, G::convert, "Converting…"},
    {"toODT", "To OpenDocument", "doc.text", "ODT", F::document, G::convert, "Converting…"},
    {"toHTML", "To HTML", "chevron.left.forwardslash.chevron.right", "HTML", F::document, G::convert, "Converting…"},
    {"toText", "To plain text", "doc.plaintext", "TXT", F::document, G::convert, "Converting…"},
    {"toMarkdown", "To Markdown", "text.alignleft", "MD", F::document, G::convert, "Converting…"},
    {"toPDF", "To PDF", "doc.richtext", "PDF", F::document, G::convert, "Making a PDF…"},
    {"toPages", "To Pages", "doc.text", "PAGES", F::document, G::convert, "Converting with Pages…"},
    {"toEPUB", "To EPUB", "book", "EPUB", F::document, G::convert, "Converting with Pages…"},
    {"toKeynote", "To Keynote", "rectangle.on.rectangle.angled", "KEY", F::slides, G::convert, "Converting with Keynote…"},
    {"toPPTX", "To PowerPoint", "rectangle.on.rectangle.angled", "PPTX", F::slides, G::convert, "Converting with Keynote…"},
    {"slidesToImages", "To PNG, a slide each", "photo.on.rectangle", "PNG", F::slides, G::convert, "Saving the slides…"},
    {"slidesToVideo", "To video", "film", "MOV", F::slides, G::convert, "Making a video with Keynote…"},
    {"toNumbers", "To Numbers", "tablecells", "NUMBERS", F::sheet, G::convert, "Converting with Numbers…"},
    {"toXLSX", "To Excel", "tablecells", "XLSX", F::sheet, G::convert, "Converting with Numbers…"},
    {"toCSV", "To CSV", "tablecells", "CSV", F::sheet, G::convert, "Converting…"},
    {"toTSV", "To TSV", "tablecells", "TSV", F::sheet, G::convert, "Converting…"},
    {"toSRT", "To SRT", "captions.bubble", "SRT", F::subtitles, G::convert, "Converting…"},
    {"toVTT", "To WebVTT", "captions.bubble", "VTT", F::subtitles, G::convert, "Converting…"},
    {"markup", "Mark up a copy", "pencil.tip.crop.circle", "", F::edit, G::tools, "Opening a copy…"},
    {"trim", "Trim", "scissors", "", F::edit, G::tools, "Opening Trim…"},
    {"split", "Split", "rectangle.split.3x1", "", F::edit, G::tools, "Opening Split…"},
    {"speed", "Speed", "hare", "", F::edit, G::tools, "Opening Speed…"},
    {"redact", "Redact", "eye.slash", "", F::edit, G::tools, "Opening Redact…"},
    {"crop", "Crop", "crop", "", F::edit, G::tools, "Opening Crop…"},
    {"snapshot", "Snapshots", "camera", "", F::edit, G::tools, "Opening Snapshots…"},
    {"videoRedact", "Redact", "eye.slash", "", F::edit, G::tools, "Opening Redact…"},
    {"copyText", "Copy the text", "text.viewfinder", "", F::text, G::tools, "Reading the text…"},
    {"zip", "Zip", "doc.zipper", "", F::archive, G::tools, "Zipping…"},
    {"airDrop", "AirDrop", "wave.3.up", "", F::airDrop, G::tools, "Opening AirDrop…"},
    {"mail", "Mail", "envelope", "", F::mail, G::tools, "Opening Mail…"},
    {"messages", "Messages", "message", "", F::messages, G::tools, "Opening Messages…"},
}};

const Info &info(DropAction action)
{
    return catalogue[action.value()];
}

} // namespace

QList<DropAction> DropAction::allCases()
{
    QList<DropAction> all;
    all.reserve(count);
    for (int i = 0; i < count; ++i)
        all.append(DropAction(Case(i)));
    return all;
}

std::optional<DropAction> DropAction::fromRaw(const QString &raw)
{
    for (int i = 0; i < count; ++i)
        if (raw == QLatin1String(catalogue[i].raw))
            return DropAction(Case(i));
    return std::nullopt;
}

QString DropAction::rawValue() const { return QLatin1String(info(*this).raw); }
QString DropAction::title() const { return L(QString::fromUtf8(info(*this).title)); }
QString DropAction::label() const { return QLatin1String(info(*this).label); }
QString DropAction::symbol() const { return QLatin1String(info(*this).symbol); }
DropAction::Family DropAction::family() const { return info(*this).family; }
DropAction::Group DropAction::group() const { return info(*this).group; }
QString DropAction::progress() const { return L(QString::fromUtf8(info(*this).progress)); }

bool DropAction::isShare() const
{
    return m_case == airDrop || m_case == mail || m_case == messages;
}

bool DropAction::isWindowed() const
{
    switch (m_case) {
    case imageCompress: case videoSmaller: case markup: case trim: case split: case speed: case redact: case crop:
    case snapshot: case videoRedact: case airDrop: case mail: case messages:
        return true;
    default:
        return false;
    }
}

QColor DropAction::tint(Family family, bool dark)
{
    // The adaptive system colours as their light and dark shades; the four fixed colours stay as they are.
    auto adaptive = [dark](QRgb light, QRgb darkShade) { return QColor::fromRgb(dark ? darkShade : light); };
    switch (family) {
    case F::image: return adaptive(0x007AFF, 0x0A84FF);
    case F::pdf: return adaptive(0xFF3B30, 0xFF453A);
    case F::video: return adaptive(0xFF9500, 0xFF9F0A);
    case F::audio: return adaptive(0xFF2D55, 0xFF375F);
    case F::document: return QColor::fromRgbF(0.2f, 0.42f, 0.78f);
    case F::subtitles: return adaptive(0xA2845E, 0xAC8E68);
    case F::slides: return QColor::fromRgbF(0.92f, 0.45f, 0.1f);
    case F::sheet: return QColor::fromRgbF(0.13f, 0.62f, 0.32f);
    case F::edit: return adaptive(0x5856D6, 0x5E5CE6);
    case F::text: return adaptive(0xAF52DE, 0xBF5AF2);
    case F::archive: return adaptive(0x8E8E93, 0x98989D);
    case F::airDrop: return QColor::fromRgbF(0.0f, 0.55f, 0.86f);
    case F::mail: return adaptive(0x007AFF, 0x0A84FF);
    case F::messages: return adaptive(0x34C759, 0x30D158);
    }
    return Qt::gray;
}


QImage DropAction::icon(bool dark, int pixels) const
{
    // A conversion shows its format's name, a tool its symbol.
    ActionTile::Ingredients tile;
    tile.tint = tint(family(), dark);
    tile.dark = dark;
    if (group() == Group::convert)
        tile.label = label();
    else
        tile.symbol = symbol();
    return ActionTile::image(tile, pixels);
}

QImage DropAction::groupImage(Group group, bool dark, const QList<QUrl> &files, int pixels)
{
    ActionTile::Ingredients tile;
    tile.dark = dark;
    if (group == Group::tools) {
        tile.symbol = QStringLiteral("wrench.and.screwdriver");
        tile.tint = tint(Family::edit, dark); // indigo
    } else {
        tile.tint = dark ? QColor::fromRgb(0x40C8E0) : QColor::fromRgb(0x30B0C7); // teal
        QSet<QString> extensions;
        for (const QUrl &file : files)
            extensions.insert(QFileInfo(file.path()).suffix().toUpper());
        const QString only = extensions.size() == 1 ? *extensions.cbegin() : QString();
        if (!only.isEmpty() && only.size() <= 5) {
            tile.symbol = QStringLiteral("arrow.right");
            tile.label = only;
            tile.wordFirst = true;
        } else {
            tile.symbol = QStringLiteral("arrow.left.arrow.right");
        }
    }
    return ActionTile::image(tile, pixels);
}

QIcon DropAction::groupIcon(Group group, bool dark, const QList<QUrl> &files)
{
    return QIcon(QPixmap::fromImage(groupImage(group, dark, files, 256)));
}
