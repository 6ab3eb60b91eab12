#pragma once

#include "dropchild/imagecompression.h"
#include "editors/editorwindow.h"

#include <QFuture>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The window that makes smaller copies of pictures: by a preset, a target size per picture or a share to
// take off, as JPEG or HEIC, with an estimate made from up to three of them; "Compress" writes
// "<name> (compressed).jpg" (or .heic) for every picture that comes out smaller.
class ImageCompressEditor final : public EditorWindow {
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
    QString estimate() const;
    // Estimates started and finished so far.
    int estimatesStarted() const { return m_started; }
    int estimatesShown() const { return m_shown; }

    void setMode(int mode);
    void setFormat(int format);
    QLineEdit *targetField() const { return m_target; }
    QComboBox *unitBox() const { return m_unit; }
    QSlider *slider() const { return m_slider; }
    QLabel *percentLabel() const { return m_percent; }
    QLabel *rowTitle(int row) const;
    QPushButton *compressButton() const { return m_compress; }

    void changed();
    void compressFiles();

    // How long the controls must rest before an estimate starts.
    static constexpr int settle = 150; // ms

private:
    void startEstimate();

    QStringList m_files;
    double m_bytes = 0;
    int m_mode = 0;
    int m_preset = 1;
    int m_format = 0;
    QWidget *m_modes = nullptr;
    QWidget *m_presets = nullptr;
    QWidget *m_formats = nullptr;
    QLineEdit *m_target = nullptr;
    QComboBox *m_unit = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_estimate = nullptr;
    QList<QWidget *> m_rows;
    QPushButton *m_compress = nullptr;
    QTimer m_settle;
    // The generation of the newest estimate; an older one stops between pictures and is not shown.
    std::shared_ptr<std::atomic<int>> m_generation = std::make_shared<std::atomic<int>>(0);
    int m_started = 0;
    int m_shown = 0;
    QFuture<void> m_estimating;
    QFuture<QStringList> m_work;
};
