#pragma once

#include "editors/videoeditor.h"
#include "geo/rect.h"

#include <QSizeF>

#include <optional>
#include <utility>

class BoxOverlay;
class QAbstractButton;
class QLineEdit;
class QPushButton;

// The crop editor's window: one crop box over the playing movie, moved and resized on the picture, set to
// an aspect ratio or typed in pixels; "Save Cropped Copy" writes "<name> (cropped).<ext>" with the picture
// inside the box.
class CropEditor final : public VideoEditor {
    Q_OBJECT
public:
    CropEditor(const QString &source, const std::optional<QString> &into, Services services);

    // The ratios of the aspect choices, in their order: Free (none), 1:1, 16:9, 9:16, 4:3, 3:4.
    static const QList<std::optional<double>> ratios;

    // The largest box of ratio `q` centred in a picture of `display` pixels.
    static geo::Rect aspectBox(QSizeF display, double q);
    // The size a box is saved at: even whole pixels, at least 2.
    static std::pair<int, int> evenSize(const geo::Rect &box);
    // The box of the size typed, centred where `box` was and kept inside the picture, at least 16 pixels a
    // side; none when either text is not a finite number of zero or more.
    static std::optional<geo::Rect> typedBox(const geo::Rect &box, QSizeF display, const QString &width,
                                             const QString &height);

    BoxOverlay *overlay() const { return m_overlay; }
    QLineEdit *widthField() const { return m_width; }
    QLineEdit *heightField() const { return m_height; }
    QAbstractButton *aspectChoice(int index) const;
    QPushButton *resetButton() const { return m_reset; }
    QPushButton *saveButton() const { return m_save; }

    void aspectPicked(int index);
    void typed();
    void reset();
    void saveCrop();

private:
    void showSize();
    void selectAspect(int index);

    BoxOverlay *m_overlay = nullptr;
    QWidget *m_aspects = nullptr;
    QLineEdit *m_width = nullptr;
    QLineEdit *m_height = nullptr;
    QPushButton *m_reset = nullptr;
    QPushButton *m_save = nullptr;
};
