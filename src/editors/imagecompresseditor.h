#pragma once

#include "dropchild/imagecompression.h"
#include "editors/compressionwindow.h"

#include <QFuture>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

class QComboBox;

// The window that makes smaller copies of pictures: by a preset, a target size per picture or a share to
// take off, as JPEG or HEIC, with an estimate made from up to three of them; "Compress" writes
// "<name> (compressed).jpg" (or .heic) for every picture that comes out smaller.
class ImageCompressEditor final : public CompressionWindow {
    Q_OBJECT
public:
    ImageCompressEditor(const QStringList &files, const std::optional<QString> &into, Services services);
    ~ImageCompressEditor() override;

    // What the controls ask for: the mode (0 preset, 1 file size, 2 percentage), the preset, the typed
    // target with its unit (0 KB, 1 MB) and the slider's percentage.
    static ImageCompression::Mode compression(int mode, int preset, const QString &target, int unit, int percent);
    // The estimate's sentence for copies of about `estimate` bytes of pictures of `bytes`.
    static QString estimateText(double bytes, double estimate);
    // Whether every file is a HEIC picture, so the copies start as HEIC.
    static bool allHeic(const QStringList &files);

    ImageCompression::Mode compression() const;
    ImageFiles::Format format() const;
    // Estimates started and finished so far.
    int estimatesStarted() const { return m_started; }
    int estimatesShown() const { return m_shown; }

    void setFormat(int format);
    QComboBox *unitBox() const { return m_unit; }

    void changed() override;
    void compressFiles() override;

    // How long the controls must rest before an estimate starts.
    static constexpr int settle = 150; // ms

private:
    void startEstimate();

    int m_format = 0;
    QWidget *m_formats = nullptr;
    QComboBox *m_unit = nullptr;
    QTimer m_settle;
    // The generation of the newest estimate; an older one stops between pictures and is not shown.
    std::shared_ptr<std::atomic<int>> m_generation = std::make_shared<std::atomic<int>>(0);
    int m_started = 0;
    int m_shown = 0;
    QFuture<void> m_estimating;
};
