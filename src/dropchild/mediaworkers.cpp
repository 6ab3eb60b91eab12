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

// One output of `file` made by `make` into a claimed name.
using Make = std::function<bool(const QString &file, const QString &output, const Progress &progress)>;

Route each(const std::optional<QString> &into, std::optional<QString> suffix,
           std::function<QString(const QString &file)> extension, Make make)
{
    Route r;
    r.mode = Mode::each;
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

// A film: refused, before anything decodes or encodes it, when its frames are too large to convert here.
Make film(Make make)
{
    return [make = std::move(make)](const QString &file, const QString &output, const Progress &progress) {
        return !Media::tooLargeToConvert(file) && make(file, output, progress);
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

Route lossless(const std::optional<QString> &into, const char *extension)
{
    const QString ext = QString::fromLatin1(extension);
    return each(into, std::nullopt, fixed(extension),
                orPack([ext](const QString &file, const QString &output, const Progress &progress) {
                    return Media::audio(file, output, Media::AudioOut::lossless(ext), progress);
                }, ext));
}

Route edit(const std::optional<QString> &into, const char *suffix, bool keepFormat, Media::AudioOut as)
{
    const auto extension = [keepFormat](const QString &file) {
        return keepFormat && Media::keepsFormat(file) ? QFileInfo(file).suffix().toLower() : QStringLiteral("m4a");
    };
    return each(into, QString::fromLatin1(suffix), extension,
                [as](const QString &file, const QString &output, const Progress &progress) {
                    return Media::audio(file, output, as, progress);
                });
}

// An MPEG-4 or QuickTime movie: the streams rewrapped where they fit, else converted by the pack.
Route movie(const std::optional<QString> &into, bool mp4)
{
    const QString ext = mp4 ? QStringLiteral("mp4") : QStringLiteral("mov");
    return each(into, std::nullopt, fixed(mp4 ? "mp4" : "mov"),
                film(orPack([mp4](const QString &file, const QString &output, const Progress &progress) {
                    return Media::rewrap(file, output, mp4 ? Media::FileType::mp4 : Media::FileType::mov, progress);
                }, ext)));
}

// Through the converter pack alone.
Route packed(const std::optional<QString> &into, const char *extension)
{
    return each(into, std::nullopt, fixed(extension), pack(QString::fromLatin1(extension)));
}

// Sound made of a file that holds none would be a file of nothing: every action whose output is sound fails
// such a file for that one reason, before any name is claimed or any converter starts.
Route soundOut(Route r)
{
    r.worker = [worker = std::move(r.worker)](const QString &file, const Progress &progress) -> QStringList {
        if (Media::lacksSound(file)) {
            qCWarning(lcDropChild) << "there is no sound in" << file << "to convert";
            return {};
        }
        return worker(file, progress);
    };
    return r;
}

// A film through the converter pack alone.
Route packedFilm(const std::optional<QString> &into, const char *extension)
{
    return each(into, std::nullopt, fixed(extension), film(pack(QString::fromLatin1(extension))));
}

// A copy that comes out no smaller than the sound it was made of is not kept.
Route smallerAudio(const std::optional<QString> &into)
{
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

} // namespace

const DropWork::Family &media()
{
    using A = DropAction;
    // Generous: hours of footage decode and encode here.
    static const DropWork::Family family = DropWork::Family(ChildExecutable::Kind::media).add(std::chrono::hours(6), {
        {A::toMP4, [](Into into) { return movie(into, true); }},
        {A::toMOV, [](Into into) { return movie(into, false); }},
        {A::videoToGIF, [](Into into) {
            return each(into, std::nullopt, fixed("gif"), film([](const QString &file, const QString &output, const Progress &progress) {
                return Media::gif(file, output, progress);
            }));
        }},
        {A::toWebM, [](Into into) { return packedFilm(into, "webm"); }},
        {A::toAVI, [](Into into) { return packedFilm(into, "avi"); }},
        {A::toWMV, [](Into into) { return packedFilm(into, "wmv"); }},
        // Most streams fit a Matroska file as they are: a copy first, a conversion when that fails.
        {A::toMKV, [](Into into) {
            return each(into, std::nullopt, fixed("mkv"), film([](const QString &file, const QString &output, const Progress &progress) {
                return FormatPack::convert(file, output, {QStringLiteral("-c"), QStringLiteral("copy")}, progress)
                       || pack(QStringLiteral("mkv"))(file, output, progress);
            }));
        }},
        {A::removeAudio, [](Into into) {
            return each(into, L(QStringLiteral("no audio")), movieExtension, [](const QString &file, const QString &output, const Progress &progress) {
                return Media::withoutAudio(file, output, movieType(output), progress);
            });
        }},
        {A::videoNoMetadata, [](Into into) {
            return each(into, L(QStringLiteral("no metadata")), movieExtension, [](const QString &file, const QString &output, const Progress &progress) {
                return Media::withoutMetadata(file, output, movieType(output), progress);
            });
        }},
        {A::toM4A, [](Into into) {
            return soundOut(each(into, std::nullopt, fixed("m4a"),
                                 orPack([](const QString &file, const QString &output, const Progress &progress) {
                                     return Media::m4a(file, output, progress);
                                 }, QStringLiteral("m4a"))));
        }},
        {A::toWAV, [](Into into) { return soundOut(lossless(into, "wav")); }},
        {A::toAIFF, [](Into into) { return soundOut(lossless(into, "aiff")); }},
        {A::toFLAC, [](Into into) { return soundOut(lossless(into, "flac")); }},
        {A::toMP3, [](Into into) { return soundOut(packed(into, "mp3")); }},
        {A::toOGG, [](Into into) { return soundOut(packed(into, "ogg")); }},
        {A::toOpus, [](Into into) { return soundOut(packed(into, "opus")); }},
        {A::toWMA, [](Into into) { return soundOut(packed(into, "wma")); }},
        {A::audioSmaller, [](Into into) { return soundOut(smallerAudio(into)); }},
        {A::normalize, [](Into into) { return soundOut(edit(into, "normalized", true, Media::AudioOut::normalized())); }},
        {A::toMono, [](Into into) { return soundOut(edit(into, "mono", true, Media::AudioOut::mono())); }},
    }, DropWork::Family::Drawing::none); // frames and sound are turned, never drawn with text
    return family;
}

} // namespace DropWorkers
