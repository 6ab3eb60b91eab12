/*
 * Carries out one export on a worker thread, by copying streams or by encoding, as the preset
 * says. make() probes the source and refuses what the preset cannot use; start() launches run(),
 * which writes to a pending file and commits it only after the engine reports done. The worker
 * shares just two atomics with the main thread, progress and the stop request, and its result is
 * posted back through m_receiver.
 */
#include "editors/exportsession.h"

#include "backends/media/films.h"
#include "editors/logging.h"
#include "platform/pendingoutput.h"

#include <QMetaObject>

namespace {

const char *container(ContainerType type)
{
    switch (type) {
    case ContainerType::mov: return "mov";
    // FFmpeg's name for its M4A muxer; M4V shares the plain mp4 one.
    case ContainerType::m4a: return "ipod";
    case ContainerType::mp4:
    case ContainerType::m4v: break;
    }
    return "mp4";
}

} // namespace

MediaExportSession::MediaExportSession(Preset preset) : m_preset(preset), m_receiver(std::make_unique<QObject>())
{
}

MediaExportSession::~MediaExportSession()
{
    // The stop comes before the join, or destruction would last as long as the whole export. The
    // join is required: destroying a joinable std::thread terminates the program.
    m_stop = true;
    wait();
}

std::unique_ptr<ExportSession> MediaExportSession::make(const QString &source, Preset preset)
{
    const std::optional<MediaProbe::Info> info = Films::engine().probe(source);
    if (!info || (!info->hasVideo() && !info->hasAudio())) {
        qCWarning(lcEditors) << "nothing to export in" << source;
        return nullptr;
    }
    if (preset == Preset::appleM4A && !info->hasAudio())
        return nullptr;
    return std::make_unique<MediaExportSession>(preset);
}

QList<ContainerType> MediaExportSession::supportedFileTypes() const
{
    switch (m_preset) {
    case Preset::passthrough: return {ContainerType::mov, ContainerType::mp4, ContainerType::m4v, ContainerType::m4a};
    case Preset::appleM4A: return {ContainerType::m4a};
    case Preset::highestQuality: return {ContainerType::mov, ContainerType::mp4, ContainerType::m4v};
    }
    return {};
}

void MediaExportSession::start(const Request &request, std::function<void(bool)> completion)
{
    // Assigning over a running std::thread would terminate the program, so an earlier run is
    // joined first. m_stop is not cleared, so a cancelled session stays cancelled.
    wait();
    m_progress = 0;
    m_thread = std::thread([this, request, completion = std::move(completion)] {
        const bool completed = run(request);
        // Queued to an object of the main thread, so `completion` never runs on the worker.
        QMetaObject::invokeMethod(m_receiver.get(), [completion, completed] { completion(completed); },
                                  Qt::QueuedConnection);
    });
}

void MediaExportSession::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool MediaExportSession::run(const Request &request)
{
    const Media::Progress progress = [this](double fraction) { m_progress = std::clamp(fraction, 0.0, 1.0); };
    const Media::Stop stop = [this] { return m_stop.load(); };
    PendingOutput pending(request.output);
    if (!pending.isValid())
        return false;
    // Copying can neither cut nor change speed; false here lets the caller try an encoding preset.
    if (m_preset == Preset::passthrough) {
        if (request.range) {
            qCInfo(lcEditors) << "a part of a movie is not cut without encoding it again";
            return false;
        }
        if (speed != 1) {
            qCInfo(lcEditors) << "a change of speed is not made without encoding again";
            return false;
        }
        Remux::Options options;
        options.format = container(request.type);
        options.video = request.type != ContainerType::m4a;
        if (Films::engine().remux(request.source, pending.path(), options, progress, stop) != Remux::Result::done)
            return false;
        return pending.commit();
    }
    Transcode::Plan plan;
    plan.format = container(request.type);
    plan.metadata = !videoComposition;
    plan.audioBitrate = 192000;
    if (m_preset == Preset::appleM4A) {
        plan.video = false;
    } else {
        const std::optional<MediaProbe::Info> info = Films::engine().probe(request.source);
        // A source without pictures, or one that cannot be probed, is planned as sound alone.
        plan.video = info && info->hasVideo();
        plan.composition = videoComposition;
    }
    if (request.range)
        plan.range = std::pair(request.range->start, request.range->start + request.range->duration);
    plan.speed = speed;
    if (Films::engine().transcode(request.source, pending.path(), plan, progress, stop) != Transcode::Result::done)
        return false;
    return pending.commit();
}
