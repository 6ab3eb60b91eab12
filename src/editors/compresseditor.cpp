/*
 * Turns the form's controls into a VideoEdits::Compression and uses it twice: changed() plans an
 * average file for the estimate, and compressFiles() plans each file from its own measurements
 * before encoding it. load() adds up the durations and finds the smallest short side once the
 * event loop runs, then refreshes the estimate. The encoding works on copies of the choice, the
 * file list and the claimed names, so it never reads the controls.
 */
#include "editors/compresseditor.h"

#include "backends/media/films.h"
#include "backends/media/mediaengine.h"
#include "editors/bytecount.h"
#include "editors/editorchild.h"
#include "editors/logging.h"
#include "platform/registry.h"
#include "ring/localization.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// The table must hold a row for videoSmaller, since the optional is dereferenced directly.
const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::videoSmaller);
    return editor;
}

// Short sides in the order of the preset titles given to the form; the preset's index picks from
// both.
constexpr double presetSides[] = {1080, 720, 480};

} // namespace

CompressEditor::CompressEditor(const QStringList &files, const std::optional<QString> &into, Services services)
    : CompressionWindow(files, into, L(entry().titleWord), entry().size, std::move(services))
{
    window()->setMinimumSize(480, 300);
    const QString n = QString::number(files.size());
    Form form;
    form.title = L(QStringLiteral("Compress %@ videos"), n);
    form.count = L(QStringLiteral("%@ videos"), n);
    form.presets = {L(QStringLiteral("High · 1080p")), L(QStringLiteral("Medium · 720p")), L(QStringLiteral("Small · 480p"))};
    form.target = QStringLiteral("25");
    form.unit = new QLabel(L(QStringLiteral("MB")));
    build(form);

    // Probing waits for the event loop, so the window comes up first; until then m_seconds is 0
    // and the estimate shows its waiting sentence.
    QTimer::singleShot(0, this, [this] { load(); });
    changed();
    show();
}

void CompressEditor::load()
{
    for (const QString &file : files()) {
        // A file without a finite duration adds nothing to the total.
        if (const std::optional<MediaProbe::Info> info = Films::engine().probe(file); info && std::isfinite(info->duration))
            m_seconds += std::max(0.0, info->duration);
        // Starts from 1080 and only goes down: a 3840×2160 film leaves 1080, a 1280×720 one makes
        // it 720.
        if (const std::optional<QSize> shown = VideoEdits::displaySize(file))
            m_shortSide = std::min(m_shortSide, double(std::min(shown->width(), shown->height())));
    }
    changed();
}

VideoEdits::Compression CompressEditor::compression(int mode, int preset, const QString &target, int percent)
{
    if (mode == 0)
        return VideoEdits::Compression::preset(presetSides[std::clamp(preset, 0, 2)]);
    if (mode == 1) {
        bool ok = false;
        // A decimal comma is accepted, so "2,5" is read as 2.5.
        const double megabytes = QString(target).replace(u',', u'.').trimmed().toDouble(&ok);
        // Not a size (nan, inf and negative numbers included): the usual 25 MB.
        if (!ok || !std::isfinite(megabytes) || megabytes < 0)
            return VideoEdits::Compression::size(25'000'000);
        // Targets below 1 MB are raised to it: "0.5" gives 1,000,000 bytes, "2.5" gives 2,500,000.
        return VideoEdits::Compression::size(std::max(1.0, megabytes) * 1'000'000);
    }
    return VideoEdits::Compression::reduce(percent / 100.0);
}

VideoEdits::Compression CompressEditor::compression() const
{
    return compression(mode(), preset(), targetField()->text(), slider()->value());
}

// The share is cut to a whole percent: 90 MB down to 30 MB reads "66%". Testing bytes > total
// first also keeps the division away from zero bytes.
QString CompressEditor::estimateText(double bytes, double seconds, double total)
{
    if (!(seconds > 0))
        return L(QStringLiteral("Reading the video…"));
    if (bytes > total)
        return L(QStringLiteral("It’ll be at most about %@ (%@ smaller)."), ByteCount::text(total),
                 QString::number(int((1 - total / bytes) * 100)) + u'%');
    return L(QStringLiteral("That’s about as big as it is now, so it won’t get smaller."));
}

void CompressEditor::changed()
{
    showMode();
    const double n = double(files().size());
    // The plan is for one file of average size and length, so its estimate is multiplied by the
    // file count before it is compared with the total.
    const double each = VideoEdits::plan(compression(), bytes() / n, m_seconds / n, m_shortSide).estimate;
    setEstimate(estimateText(bytes(), m_seconds, each * n));
}

void CompressEditor::compressFiles()
{
    if (isSaving())
        return;
    // Read before the work starts, so later changes to the controls do not reach copies already
    // under way.
    const VideoEdits::Compression choice = compression();
    beginSaving();
    const std::shared_ptr<StopFlag> stop = stopFlag();
    // Every copy's name is claimed here, on the main thread; the ones not written are given back at the end.
    const QStringList destinations = claimCopies(QStringLiteral("mp4"));
    // The window may be gone before the work ends; the QPointer then becomes null instead of
    // dangling.
    QPointer<EditorWindow> self(this);
    saveOffThread([self, choice, stop, files = files(), destinations] {
        QStringList saved;
        const double n = double(files.size());
        // The flag is tested between files here and handed to the encoder as a callback for
        // stopping within one.
        for (qsizetype i = 0; i < files.size() && !stop->on; ++i) {
            const std::optional<MediaProbe::Info> info = Films::engine().probe(files[i]);
            const double seconds = info && std::isfinite(info->duration) ? info->duration : 0;
            const std::optional<QSize> shown = VideoEdits::displaySize(files[i]);
            const double side = shown ? std::min(shown->width(), shown->height()) : 1080;
            const VideoEdits::Plan plan = VideoEdits::plan(choice, double(QFileInfo(files[i]).size()), seconds, side);
            // The film editors' child installs the media engine at start.
            Media::Engine *engine = platform::serviceIfInstalled<Media::Engine>();
            // Progress counts whole files plus the share of the current one: halfway through the
            // second of four is (1 + 0.5) / 4 = 0.375.
            const bool ok = engine && engine->smallerVideo(
                files[i], destinations[i], plan.shortSide, plan.bitrate,
                [self, i, n](double f) { tellSaving(self, (double(i) + f) / n); }, [stop] { return stop->on.load(); });
            // A file that fails is logged and the loop goes on to the next; a stop is not logged
            // as a failure.
            if (ok)
                saved << destinations[i];
            else if (!stop->on)
                qCWarning(lcEditors) << "no smaller copy of" << files[i];
        }
        return saved;
    }, destinations);
}
