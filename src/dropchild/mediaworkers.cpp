#include "dropchild/workers.h"

#include "convert/formatpack.h"
#include "convert/media.h"
#include "drop/availability.h"
#include "dropchild/logging.h"
#include "drop/naming.h"
#include "ring/localization.h"

#include <QFileInfo>

// Video and audio: the media layer where it can, else (or only) the converter pack. Every file is worked on
// in turn with its progress.
namespace DropWorkers {

namespace {

using DropWork::Mode;
using DropWork::Route;
using DropWork::Skip;
using Progress = std::function<void(double)>;

// One output of `file` made by `make` into a claimed name.
using Make = std::function<bool(const QString &file, const QString &output, const Progress &progress)>;

Route each(const std::optional<QString> &into, Skip skip, std::optional<QString> suffix,
           std::function<QString(const QString &file)> extension, Make make)
{
    Route r;
    r.mode = Mode::each;
    r.skip = std::move(skip);
    r.worker = [=](const QString &file, const Progress &progress) -> QStringList {
        DropNaming::Output output(DropNaming::baseName(file), suffix, extension(file), DropNaming::outputFolder(file, into), false);
        if (const std::optional<QString> made = output.keep(make(file, output.path(), progress)))
            return {*made};
        return {};
    };
    return r;
}

std::function<QString(const QString &)> fixed(const char *extension)
{
    return [ext = QString::fromLatin1(extension)](const QString &) { return ext; };
}

Skip byType(const QString &type)
{
    return {Skip::By::type, {type}};
}

Skip byExtension(const char *extension)
{
    return {Skip::By::extension, {QString::fromLatin1(extension)}};
}

// Through the converter pack alone.
Make pack(const QString &extension)
{
    return [extension](const QString &file, const QString &output, const Progress &progress) {
        return FormatPack::convert(file, output, FormatPack::arguments(extension), progress);
    };
}

// The media layer first; the converter pack when it fails on the file.
Make orPack(Make first, const QString &extension)
{
    return [first = std::move(first), extension](const QString &file, const QString &output, const Progress &progress) {
        return first(file, output, progress) || pack(extension)(file, output, progress);
    };
}

bool isMPEG4(const QString &file)
{
    const std::optional<QMimeType> type = Availability::type(file);
    return type && Availability::conforms(*type, QStringLiteral("video/mp4"));
}

// An MPEG-4 movie stays MPEG-4; anything else becomes a QuickTime movie.
QString movieExtension(const QString &file)
{
    return isMPEG4(file) ? QStringLiteral("mp4") : QStringLiteral("mov");
}

Media::FileType movieType(const QString &output)
{
    return output.endsWith(QLatin1String(".mp4")) ? Media::FileType::mp4 : Media::FileType::mov;
}

Route lossless(const std::optional<QString> &into, const QString &type, const char *extension)
{
    const QString ext = QString::fromLatin1(extension);
    return each(into, byType(type), std::nullopt, fixed(extension),
                orPack([ext](const QString &file, const QString &output, const Progress &progress) {
                    return Media::audio(file, output, Media::AudioOut::lossless(ext), progress);
                }, ext));
}

Route edit(const std::optional<QString> &into, const char *suffix, bool keepFormat, Media::AudioOut as)
{
    const auto extension = [keepFormat](const QString &file) {
        return keepFormat && Media::keepsFormat(file) ? QFileInfo(file).suffix().toLower() : QStringLiteral("m4a");
    };
    return each(into, {}, QString::fromLatin1(suffix), extension,
                [as](const QString &file, const QString &output, const Progress &progress) {
                    return Media::audio(file, output, as, progress);
                });
}

std::optional<Route> routeOf(DropAction action, const std::optional<QString> &into)
{
    using A = DropAction;
    switch (action.value()) {
    case A::toMP4:
    case A::toMOV: {
        const bool mp4 = action == A::toMP4;
        const QString ext = mp4 ? QStringLiteral("mp4") : QStringLiteral("mov");
        return each(into, byType(mp4 ? QStringLiteral("video/mp4") : QStringLiteral("video/quicktime")), std::nullopt,
                    fixed(mp4 ? "mp4" : "mov"),
                    orPack([mp4](const QString &file, const QString &output, const Progress &progress) {
                        return Media::rewrap(file, output, mp4 ? Media::FileType::mp4 : Media::FileType::mov, progress);
                    }, ext));
    }
    case A::videoToGIF:
        return each(into, {}, std::nullopt, fixed("gif"), [](const QString &file, const QString &output, const Progress &progress) {
            return Media::gif(file, output, progress);
        });
    case A::toWebM: return each(into, byExtension("webm"), std::nullopt, fixed("webm"), pack(QStringLiteral("webm")));
    case A::toAVI: return each(into, byExtension("avi"), std::nullopt, fixed("avi"), pack(QStringLiteral("avi")));
    case A::toWMV: return each(into, byExtension("wmv"), std::nullopt, fixed("wmv"), pack(QStringLiteral("wmv")));
    case A::toMKV:
        // Most streams fit a Matroska file as they are: a copy first, a conversion when that fails.
        return each(into, byExtension("mkv"), std::nullopt, fixed("mkv"), [](const QString &file, const QString &output, const Progress &progress) {
            return FormatPack::convert(file, output, {QStringLiteral("-c"), QStringLiteral("copy")}, progress)
                   || pack(QStringLiteral("mkv"))(file, output, progress);
        });
    case A::videoSmaller:
        return each(into, {}, QStringLiteral("smaller"), fixed("mp4"), [](const QString &file, const QString &output, const Progress &progress) {
            return Media::smallerVideo(file, output, Media::defaultShortSide, std::nullopt, progress, {});
        });
    case A::removeAudio:
        return each(into, {}, L(QStringLiteral("no audio")), movieExtension, [](const QString &file, const QString &output, const Progress &progress) {
            return Media::withoutAudio(file, output, movieType(output), progress);
        });
    case A::videoNoMetadata:
        return each(into, {}, L(QStringLiteral("no metadata")), movieExtension, [](const QString &file, const QString &output, const Progress &progress) {
            return Media::withoutMetadata(file, output, movieType(output), progress);
        });
    case A::toM4A:
        return each(into, byType(QStringLiteral("audio/mp4")), std::nullopt, fixed("m4a"),
                    orPack([](const QString &file, const QString &output, const Progress &progress) {
                        return Media::m4a(file, output, progress);
                    }, QStringLiteral("m4a")));
    case A::toWAV: return lossless(into, QStringLiteral("audio/x-wav"), "wav");
    case A::toAIFF: return lossless(into, QStringLiteral("audio/x-aiff"), "aiff");
    case A::toFLAC: return lossless(into, Media::flac().name(), "flac");
    case A::toMP3: return each(into, byExtension("mp3"), std::nullopt, fixed("mp3"), pack(QStringLiteral("mp3")));
    case A::toOGG: return each(into, byExtension("ogg"), std::nullopt, fixed("ogg"), pack(QStringLiteral("ogg")));
    case A::toOpus: return each(into, byExtension("opus"), std::nullopt, fixed("opus"), pack(QStringLiteral("opus")));
    case A::toWMA: return each(into, byExtension("wma"), std::nullopt, fixed("wma"), pack(QStringLiteral("wma")));
    case A::audioSmaller: {
        // A copy that comes out no smaller than the sound it was made of is not kept.
        Route r = edit(into, "smaller", false, Media::AudioOut::smaller());
        r.worker = [worker = std::move(r.worker)](const QString &file, const Progress &progress) -> QStringList {
            QStringList made = worker(file, progress);
            if (!made.isEmpty() && Media::size(made.first()) >= Media::size(file)) {
                qCWarning(lcDropChild) << "the smaller copy of" << file << "is not smaller; not kept";
                DropNaming::removeWithLeftovers(made.first());
                return {};
            }
            return made;
        };
        return r;
    }
    case A::normalize: return edit(into, "normalized", true, Media::AudioOut::normalized());
    case A::toMono: return edit(into, "mono", true, Media::AudioOut::mono());
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<Route> media(DropAction action, const std::optional<QString> &into)
{
    std::optional<Route> found = routeOf(action, into);
    // Generous: hours of footage decode and encode here.
    if (found)
        found->budget = std::chrono::hours(6);
    return found;
}

} // namespace DropWorkers
