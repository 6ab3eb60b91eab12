#pragma once

#include "editors/editorwindow.h"

#include <QList>
#include <QStringList>

#include <utility>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

// The form both compression editors show, and the run of their copies: the files' name and size, a mode
// (a preset, a target size per file, a share to take off) with a row for each, rows of their own below, the
// estimate's line and "Compress"; the copies are made off the main thread into names claimed beforehand.
class CompressionWindow : public EditorWindow {
    Q_OBJECT
public:
    QString estimate() const;
    void setMode(int mode);
    void setPreset(int preset);
    QLineEdit *targetField() const { return m_target; }
    QSlider *slider() const { return m_slider; }
    QLabel *percentLabel() const { return m_percent; }
    QLabel *rowTitle(int row) const;
    QWidget *row(int row) const { return m_rows[row]; }
    QPushButton *compressButton() const { return m_compress; }

    // Brings the estimate up to date with the controls.
    virtual void changed() = 0;
    // Makes the copies and ends the window.
    virtual void compressFiles() = 0;

protected:
    // What one editor puts into the form.
    struct Form {
        QString title;            // the window's title for more than one file: "Compress 3 videos"
        QString count;            // "3 videos", for more than one file
        QStringList presets;      // the preset row's titles
        QString target;           // the size typed at first
        QWidget *unit = nullptr;  // beside the size: a label or a chooser
        QList<std::pair<QString, QWidget *>> rows; // titled rows under the mode's own
    };

    CompressionWindow(const QStringList &files, const std::optional<QString> &into, const QString &title, QSize size,
                      Services services);
    // Builds the form; the editor calls it once from its constructor, then changed().
    void build(const Form &form);
    // The rows of the chosen mode shown, the slider's share written; the start of every changed().
    void showMode();
    void setEstimate(const QString &text);

    // Claims "<name> (compressed).<extension>" beside every file, on the main thread.
    QStringList claimCopies(const QString &extension);

    const QStringList &files() const { return m_files; }
    double bytes() const { return m_bytes; }
    int mode() const { return m_mode; }
    int preset() const { return m_preset; }

private:
    QStringList m_files;
    double m_bytes = 0;
    int m_mode = 0;
    int m_preset = 1;
    int m_presetCount = 0;
    QWidget *m_modes = nullptr;
    QWidget *m_presets = nullptr;
    QLineEdit *m_target = nullptr;
    QSlider *m_slider = nullptr;
    QLabel *m_percent = nullptr;
    QLabel *m_estimate = nullptr;
    QList<QWidget *> m_rows;
    QPushButton *m_compress = nullptr;
};
