#pragma once

#include "editors/videoedits.h"
#include "editors/editorwindow.h"

#include <QFuture>
#include <QStringList>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The window that makes smaller copies of movies: by a resolution preset, a target size per file, or a
// share to take off, with an estimate of the result; "Compress" encodes them one after another into
// "<name> (compressed).mp4". A copy that would not be smaller is not written.
class CompressEditor final : public EditorWindow {
    Q_OBJECT
public:
    CompressEditor(const QStringList &files, const std::optional<QString> &into, Services services);
    ~CompressEditor() override;

    // What the controls ask for: the mode (0 preset, 1 file size, 2 percentage), the preset (0 1080p,
    // 1 720p, 2 480p), the typed target in megabytes and the slider's percentage.
    static VideoEdits::Compression compression(int mode, int preset, const QString &target, int percent);
    // The estimate's sentence for copies of `total` bytes made from `bytes`; "Reading the video…" until the
    // durations are known.
    static QString estimateText(double bytes, double seconds, double total);

    VideoEdits::Compression compression() const;
    QString estimate() const;
    double seconds() const { return m_seconds; }
    double shortSide() const { return m_shortSide; }

    void setMode(int mode);
    void setPreset(int preset);
    QLineEdit *targetField() const { return m_target; }
    QSlider *slider() const { return m_slider; }
    QLabel *percentLabel() const { return m_percent; }
    QLabel *rowTitle(int row) const;
    QWidget *row(int row) const { return m_rows[row]; }
    QPushButton *compressButton() const { return m_compress; }

    void changed();
    void compressFiles();

private:
    void load();

    QStringList m_files;
    double m_bytes = 0;
    double m_seconds = 0;
    double m_shortSide = 1080;
    int m_mode = 0;
    int m_preset = 1;
    QWidget *m_modes = nullptr;
    QWidget *m_presets = nullptr;
    QLineEdit *m_target = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_estimate = nullptr;
    QList<QWidget *> m_rows;
    QPushButton *m_compress = nullptr;
    QFuture<QStringList> m_work;
};
