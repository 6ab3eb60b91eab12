/*
 * Turns a recorded take into an encoded film. edit finds the take's folder, reads its log, then
 * walks the recording on a fixed clock: pictures are decoded up to the frame's time, the camera
 * moves one step, and its rectangle is painted on a canvas that goes to the encoder. That canvas
 * lives through the whole run, so a dissolve can copy the last written frame from it. The end card
 * is then faded in over the last picture. Every failure is told through media.out and ends in
 * status 1.
 */
#include "docs/demoeditor.h"

#include "docs/democamera.h"
#include "docs/logging.h"
#include "docs/filmmedia.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <optional>

namespace DemoEditor {

namespace {

using DemoCamera::Part;

// The take's files, as the demo recorder names them.
constexpr const char *logName = "log.json";
constexpr const char *movieName = "screen.mov";

// Counts down from 9 and is divided by 10 when drawn, so the old picture fades 0.9, 0.8 and so on
// to 0.1 over nine frames (0.15 s), and the first frame of a new part already shows a tenth of it.
constexpr int dissolveFrames = 9;
constexpr int fadeFrames = 27;
// Picture times and frame times that differ by less than this are the same moment.
constexpr double sameTime = 1e-6;

// Draws the recorded frame so that the camera's rectangle fills the canvas.
void drawFrame(QPainter &p, const QImage &image, const geo::Rect &camera, double sw, int width)
{
    const double q = image.width() / sw; // pixels per screen point
    // One scale serves both axes, so the camera must have the canvas's proportions to fill it.
    // Example: a 3840-pixel picture of a 1920-point screen has q = 2; a camera 960 points wide on
    // a 1920-pixel canvas gives s = 1, and its left edge at 100 shifts the picture by -200.
    const double s = width / (camera.width() * q);
    p.drawImage(QRectF(-camera.minX() * q * s, -camera.minY() * q * s, image.width() * s, image.height() * s), image);
}

// The take folder `folder` names: itself when it holds a log, else the one folder in it that does (the
// recording run's folder, with one take). `problem` says why there is none when it holds several.
struct FoundTake {
    QString path;
    QString problem;
};

FoundTake findTake(const QString &folder)
{
    const QDir dir(folder);
    if (dir.exists(QLatin1String(logName)))
        return {folder, {}};
    QStringList takes;
    for (const QString &name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (QFileInfo::exists(dir.filePath(name + u'/' + QLatin1String(logName))))
            takes << name;
    if (takes.size() == 1)
        return {dir.filePath(takes.first()), {}};
    if (takes.size() > 1)
        return {{}, QStringLiteral("%1 holds %2 takes (%3): name one, such as %4")
                        .arg(folder)
                        .arg(takes.size())
                        .arg(takes.join(QStringLiteral(", ")), dir.filePath(takes.first()))};
    // With no take inside, the folder itself goes back, and edit then fails on the missing log and
    // names this path.
    return {folder, {}};
}

} // namespace

bool isBlack(const QImage &image)
{
    if (image.isNull())
        return false;
    // The average of a 16 × 16 reduction stands for the average of the whole picture.
    const QImage small = image.convertToFormat(QImage::Format_RGBA8888)
                             .scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    quint64 r = 0, g = 0, b = 0;
    for (int y = 0; y < small.height(); ++y) {
        const uchar *line = small.constScanLine(y);
        for (int x = 0; x < small.width(); ++x) {
            r += line[x * 4];
            g += line[x * 4 + 1];
            b += line[x * 4 + 2];
        }
    }
    const quint64 n = quint64(small.width()) * small.height();
    // Each average is rounded down before the sum: 11, 11 and 11 make 33 and count as black, 12,
    // 12 and 12 make 36 and do not.
    return r / n + g / n + b / n < 36;
}

int edit(const QString &folder, const QString &output, bool portrait, bool launch, const Media &media)
{
    const FoundTake found = findTake(folder);
    if (!found.problem.isEmpty()) {
        qCWarning(lcDocs) << "no take chosen:" << found.problem;
        media.out(found.problem + u'\n');
        return 1;
    }
    const QString &take = found.path;
    if (take != folder)
        media.out(QStringLiteral("Editing the take in ") + take + u'\n');
    QFile logFile(take + u'/' + QLatin1String(logName));
    const std::optional<DemoCamera::Log> log =
        logFile.open(QIODevice::ReadOnly) ? DemoCamera::read(logFile.readAll()) : std::nullopt;
    if (!log) {
        qCWarning(lcDocs) << "no readable take log in" << take;
        media.out(QStringLiteral("No log.json in ") + take + u'\n');
        return 1;
    }
    QList<Part> parts;
    if (launch) {
        parts = DemoCamera::launchParts(log->events);
        media.out(DemoCamera::partsLine(parts) + u'\n');
    }
    std::unique_ptr<Recording> frames = media.open(take + u'/' + QLatin1String(movieName));
    if (!frames) {
        media.out(QStringLiteral("Can't read the recording.\n"));
        return 1;
    }
    const int W = portrait ? 1080 : 1920, H = portrait ? 1350 : 1080;
    std::unique_ptr<Film> encoder = media.encoder();
    if (const std::optional<QString> error = encoder->start(QSize(W, H), output)) {
        media.out(QStringLiteral("the film's encoder didn't start: ") + *error + u'\n');
        return 1;
    }
    QImage canvas(W, H, QImage::Format_RGBA8888_Premultiplied);
    canvas.fill(Qt::black);
    const double a = double(W) / H;
    const DemoCamera::Framing framing(*log, a);
    double duration = frames->duration().value_or(0);
    // NaN or infinity can't be turned into a frame count; a length of 0 leaves a film of the end
    // card alone.
    if (!std::isfinite(duration) || duration < 0)
        duration = 0;
    const qint64 N = qint64(duration * rate);

    // Starts on the first target, so that the film doesn't open with a glide.
    geo::Rect camera = framing.target(0);
    QImage current;
    std::optional<Recording::Frame> pending = frames->next();
    bool written = false, ok = true;
    QImage lastImage;
    geo::Rect lastCamera;
    int lastPart = -1;
    QImage snapshot;
    int dissolve = 0;
    for (qint64 n = 0; n < N && ok; ++n) {
        const double t = double(n) / rate;
        // Decode up to t; a picture shown later waits for its frame time.
        while (pending && pending->time <= t + sameTime) {
            // An almost black picture is dropped and the previous one stays, except while there is
            // none yet: then even a black one is taken.
            if (!pending->image.isNull() && (current.isNull() || !isBlack(pending->image)))
                current = std::move(pending->image);
            pending = frames->next();
        }
        if (current.isNull())
            continue;
        // Runs for frames outside the launch parts too, so the camera has already moved on when
        // the next part begins.
        camera = framing.smooth(camera, framing.clamp(framing.target(t)));
        int part = -1;
        if (launch) {
            for (int k = 0; k < parts.size() && part < 0; ++k)
                if (parts[k].contains(t))
                    part = k;
            if (part < 0)
                continue;
            // Skipped frames don't touch the canvas, so it still holds the last frame written, the
            // one to dissolve from.
            if (written && part != lastPart) {
                snapshot = canvas.copy();
                dissolve = dissolveFrames;
            }
        }
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.fillRect(canvas.rect(), Qt::black);
        drawFrame(p, current, camera, log->sw, W);
        if (dissolve >= 1 && !snapshot.isNull()) {
            p.setOpacity(dissolve / 10.0);
            p.drawImage(0, 0, snapshot);
            p.setOpacity(1);
            --dissolve;
        }
        p.end();
        ok = encoder->write(canvas);
        if (n % 300 == 0) {
            media.out(QStringLiteral("%1s ").arg(n / rate));
        }
        written = true;
        lastImage = current;
        lastCamera = camera;
        lastPart = part;
    }

    const QImage card = media.endCard(log->dark);
    const int cardFrames = launch ? 138 : 156;
    for (int i = 0; i < cardFrames && ok; ++i) {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        if (written) {
            p.fillRect(canvas.rect(), Qt::black);
            drawFrame(p, lastImage, lastCamera, log->sw, W);
        }
        if (!card.isNull()) {
            p.setOpacity(std::min(double(i) / fadeFrames, 1.0));
            // Covers the canvas and cuts what sticks out: a 3840 × 2160 card on 1080 × 1350 gets s
            // = 0.625, becomes 2400 × 1350 and loses 660 pixels on either side.
            const double s = std::max(double(W) / card.width(), double(H) / card.height());
            const QSizeF size(card.width() * s, card.height() * s);
            p.drawImage(QRectF(QPointF((W - size.width()) / 2, (H - size.height()) / 2), size), card);
            p.setOpacity(1);
        }
        p.end();
        ok = encoder->write(canvas);
    }
    // Runs after a failed write too; the film counts as written when both the writes and this
    // succeed.
    const bool finished = encoder->finish();
    if (!ok || !finished) {
        qCWarning(lcDocs) << "the film could not be encoded";
        media.out(QStringLiteral("\nthe film's encoder failed; ") + output + QStringLiteral(" was not written\n"));
        return 1;
    }
    media.out(QStringLiteral("\nwrote ") + output + u'\n');
    return 0;
}

} // namespace DemoEditor
