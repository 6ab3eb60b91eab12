#pragma once

#include "backends/pictures/imagefiles.h"
#include "editors/editorwindow.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>

#include <functional>
#include <optional>

class QAbstractButton;
class QPushButton;
class ColorWell;
class RedactCanvas;

// The window of the redact drop action: one still picture on a redact canvas, boxes drawn by hand or placed
// over the faces and words found in it, burned in as a solid colour, a blur or blocks; "Save Redacted Copy"
// writes "<name> (redacted).<ext>" upright, in sRGB and without the source's metadata.
class RedactEditor final : public EditorWindow {
    Q_OBJECT
public:
    // What does the editor's work: the detectors of Find Faces and Find Text (rectangles in pixels of the
    // picture, y down; none when the detector cannot run) and the burn-in of a save.
    struct Engines {
        std::function<std::optional<QList<QRect>>(const QImage &)> faces;
        std::function<std::optional<QList<QRect>>(const QImage &)> text;
        std::function<std::optional<QImage>(const RedactCanvas &)> burn;
        // OpenCV's face cascade, tesseract's words, and the canvas's own full-size burn-in.
        static Engines standard();
    };

    RedactEditor(const QString &source, const std::optional<QString> &into, Services services,
                 Engines engines = Engines::standard());
    ~RedactEditor() override;

    // The longest side of a picture the editor opens; a larger one is refused, never redacted at a smaller size.
    static constexpr int largestSide = 16384;
    // The picture of `path` as the editor edits it: upright, in sRGB, at its full size; none when it cannot be
    // read or is larger than largestSide.
    static std::optional<QImage> load(const QString &path);
    // The extension and format of the copy of `source`: its own for PNG, JPEG, HEIC and TIFF, else PNG.
    struct Output {
        QString extension;
        ImageFiles::Format format;
        friend bool operator==(const Output &, const Output &) = default;
    };
    static Output output(const QString &source);

    RedactCanvas *canvas() const { return m_canvas; }
    QAbstractButton *toolChoice(int index) const;
    QAbstractButton *styleChoice(int index) const;
    ColorWell *colorWell() const { return m_color; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *saveButton() const { return m_save; }

    void toolChanged(int index);
    void styleChanged();
    void deleteBoxes();
    void clear();
    void findFaces();
    void findText();
    void saveCopy();

private:
    void update();
    void find(const std::optional<QList<QRect>> &found);

    Engines m_engines;
    RedactCanvas *m_canvas = nullptr;
    QWidget *m_tools = nullptr;
    QWidget *m_style = nullptr;
    ColorWell *m_color = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_save = nullptr;
};
