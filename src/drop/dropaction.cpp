#include "drop/dropaction.h"

#include "platform/preferences.h"
#include "ring/localization.h"

#include <QColor>
#include <QIcon>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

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
    {"markup", "Markup in Preview", "pencil.tip.crop.circle", "", F::edit, G::tools, "Opening Preview…"},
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

QColor tint(F family)
{
    switch (family) {
    case F::image: return QColor(0, 122, 255);
    case F::pdf: return QColor(255, 59, 48);
    case F::video: return QColor(255, 149, 0);
    case F::audio: return QColor(255, 45, 85);
    case F::document: return QColor::fromRgbF(0.2f, 0.42f, 0.78f);
    case F::subtitles: return QColor(162, 132, 94);
    case F::slides: return QColor::fromRgbF(0.92f, 0.45f, 0.1f);
    case F::sheet: return QColor::fromRgbF(0.13f, 0.62f, 0.32f);
    case F::edit: return QColor(88, 86, 214);
    case F::text: return QColor(175, 82, 222);
    case F::archive: return QColor(142, 142, 147);
    case F::airDrop: return QColor::fromRgbF(0.0f, 0.55f, 0.86f);
    case F::mail: return QColor(0, 122, 255);
    case F::messages: return QColor(52, 199, 89);
    }
    return Qt::gray;
}

// The icon theme's picture for a symbol name; a null icon when the theme has none (the tile is then drawn
// without it).
QIcon symbolIcon(const QString &symbol)
{
    static const QHash<QString, QString> names{
        {"arrow.down.right.and.arrow.up.left", "zoom-out"}, {"location.slash", "location-services-disabled"},
        {"person.crop.rectangle", "avatar-default"}, {"doc.on.doc", "edit-copy"},
        {"rectangle.split.3x1", "view-dual"}, {"tag.slash", "edit-clear"}, {"speaker.slash", "audio-volume-muted"},
        {"waveform.path.ecg", "audio-x-generic"}, {"speaker.wave.2", "audio-volume-medium"},
        {"pencil.tip.crop.circle", "document-edit"}, {"scissors", "edit-cut"}, {"hare", "media-seek-forward"},
        {"eye.slash", "view-conceal"}, {"crop", "transform-crop"}, {"camera", "camera-photo"},
        {"text.viewfinder", "edit-select-all"}, {"doc.zipper", "package-x-generic"},
        {"wave.3.up", "network-wireless"}, {"envelope", "mail-message"}, {"message", "mail-message-new"},
    };
    return QIcon::fromTheme(names.value(symbol));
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

QImage DropAction::icon(bool dark, int pixels) const
{
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(pixels / 128.0, pixels / 128.0);

    const QColor t = tint(family());
    const QRectF r(8, 8, 112, 112);
    const double k = 0.26 * r.width();
    QPainterPath plate;
    plate.addRoundedRect(r, k, k);
    auto alpha = [](QColor c, double a) { c.setAlphaF(float(a)); return c; };
    auto vertical = [&](QColor top, QColor bottom) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        return g;
    };

    p.fillPath(plate, dark ? QColor::fromRgbF(0.1f, 0.1f, 0.1f, 0.35f) : QColor::fromRgbF(1, 1, 1, 0.32f));
    p.fillPath(plate, vertical(alpha(t, 0.3), alpha(t, dark ? 0.16 : 0.18)));
    p.fillPath(plate, vertical(alpha(Qt::white, dark ? 0.16 : 0.3), alpha(Qt::white, dark ? 0.04 : 0.08)));
    QPen rim(QBrush(vertical(alpha(Qt::white, dark ? 0.55 : 0.95), alpha(Qt::white, dark ? 0.12 : 0.35))), 1.5);
    p.setPen(rim);
    p.drawRoundedRect(r.adjusted(0.75, 0.75, -0.75, -0.75), k - 0.75, k - 0.75);

    const QColor foreground = dark ? QColor(Qt::white) : t.darker(172);
    const QString text = label();
    if (!text.isEmpty()) {
        // Heavy type from 40 points down, never below 15, until it fits the plate less 18 points.
        QFont font;
        font.setWeight(QFont::Black);
        int size = 40;
        for (;; --size) {
            font.setPixelSize(size);
            if (size <= 15 || QFontMetricsF(font).horizontalAdvance(text) <= r.width() - 18)
                break;
        }
        p.setFont(font);
        p.setPen(foreground);
        p.drawText(r, Qt::AlignCenter, text);
    } else if (const QIcon symbol = symbolIcon(this->symbol()); !symbol.isNull()) {
        const QRectF box(r.center() - QPointF(26, 26), QSizeF(52, 52));
        p.drawPixmap(box.toRect(), symbol.pixmap(QSize(104, 104)));
    }
    return image;
}

QSet<DropAction> DropAction::hidden()
{
    QSet<DropAction> set;
    const auto raws = platform::Preferences::standard().stringArray(QLatin1String(hiddenKey));
    for (const QString &raw : raws.value_or(QStringList{}))
        if (const auto action = fromRaw(raw))
            set.insert(*action);
    return set;
}

void DropAction::setHidden(const QSet<DropAction> &actions)
{
    QStringList raws;
    for (DropAction action : actions)
        raws.append(action.rawValue());
    raws.sort();
    platform::Preferences::standard().set(QLatin1String(hiddenKey), raws);
}

std::optional<QList<DropAction>> DropAction::order()
{
    const auto raws = platform::Preferences::standard().stringArray(QLatin1String(orderKey));
    if (!raws || raws->isEmpty())
        return std::nullopt;
    QList<DropAction> actions;
    for (const QString &raw : *raws)
        if (const auto action = fromRaw(raw); action && !actions.contains(*action))
            actions.append(*action);
    return actions;
}

void DropAction::setOrder(const std::optional<QList<DropAction>> &actions)
{
    if (!actions) {
        platform::Preferences::standard().remove(QLatin1String(orderKey));
        return;
    }
    QStringList raws;
    for (DropAction action : *actions)
        raws.append(action.rawValue());
    platform::Preferences::standard().set(QLatin1String(orderKey), raws);
}
