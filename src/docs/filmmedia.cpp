/*
 * Adapts the media back end's reader and encoder to the editor's two interfaces. A film goes
 * through start, then write for each frame, then finish; the encoder works on the path
 * DocsOutput::File hands out, and the output is committed once the encoder has ended without an
 * error.
 */
#include "docs/filmmedia.h"

#include "backends/media/frameencoder.h"
#include "backends/media/videoreader.h"
#include "docs/docsoutput.h"
#include "docs/logging.h"

#include <cmath>

namespace DemoEditor {

namespace {

class ReaderRecording final : public Recording {
public:
    explicit ReaderRecording(const QString &movie) : m_reader(movie) {}
    bool isValid() const { return m_reader.isValid(); }

    std::optional<double> duration() override
    {
        const double d = m_reader.duration();
        // NaN, infinite, zero and negative lengths all become "cannot be told", so callers get a
        // positive finite number or none.
        return std::isfinite(d) && d > 0 ? std::optional(d) : std::nullopt;
    }

    std::optional<Frame> next() override
    {
        std::optional<VideoReader::Frame> frame = m_reader.next();
        if (!frame)
            return std::nullopt;
        return Frame{std::move(frame->image), frame->time};
    }

private:
    VideoReader m_reader;
};

class EncodedFilm final : public Film {
public:
    std::optional<QString> start(QSize size, const QString &output) override
    {
        // The film is made beside its name and put in place when complete.
        m_file = std::make_unique<DocsOutput::File>(output);
        if (!m_file->isValid())
            return QStringLiteral("%1 cannot be written").arg(output);
        return m_encoder.start(size, m_file->path());
    }
    bool write(const QImage &frame) override { return m_encoder.write(frame); }
    bool finish() override
    {
        // The encoder must end before the commit, which would otherwise put an incomplete film in
        // place. Without a preceding start there is no file, and the result is false.
        if (const std::optional<QString> failed = m_encoder.finish()) {
            qCWarning(lcDocs) << "the film's encoder failed:" << *failed;
            return false;
        }
        return m_file && m_file->commit();
    }

private:
    // Declared before the encoder so that it is destroyed after it: the encoder never outlives the
    // file it writes to.
    std::unique_ptr<DocsOutput::File> m_file;
    FrameEncoder m_encoder;
};

} // namespace

std::unique_ptr<Recording> openRecording(const QString &movie)
{
    auto recording = std::make_unique<ReaderRecording>(movie);
    if (!recording->isValid()) {
        qCWarning(lcDocs) << "no video track can be read in" << movie;
        return nullptr;
    }
    return recording;
}

std::unique_ptr<Film> frameEncoderFilm()
{
    return std::make_unique<EncodedFilm>();
}

} // namespace DemoEditor
