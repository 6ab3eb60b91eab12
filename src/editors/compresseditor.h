#pragma once

#include "editors/compressionwindow.h"
#include "editors/videoedits.h"

#include <QStringList>

// The window that makes smaller copies of movies: by a resolution preset, a target size per file, or a
// share to take off, with an estimate of the result; "Compress" encodes them one after another into
// "<name> (compressed).mp4". A copy that would not be smaller is not written.
class CompressEditor final : public CompressionWindow {
    Q_OBJECT
public:
    CompressEditor(const QStringList &files, const std::optional<QString> &into, Services services);

    // What the controls ask for: the mode (0 preset, 1 file size, 2 percentage), the preset (0 1080p,
    // 1 720p, 2 480p), the typed target in megabytes and the slider's percentage.
    static VideoEdits::Compression compression(int mode, int preset, const QString &target, int percent);
    // The estimate's sentence for copies of `total` bytes made from `bytes`; "Reading the video…" until the
    // durations are known.
    static QString estimateText(double bytes, double seconds, double total);

    VideoEdits::Compression compression() const;
    double seconds() const { return m_seconds; }
    double shortSide() const { return m_shortSide; }

    void changed() override;
    void compressFiles() override;

private:
    void load();

    double m_seconds = 0;
    double m_shortSide = 1080;
};
