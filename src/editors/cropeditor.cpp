/*
 * Keeps one crop box on the overlay, in pixels of the displayed picture, and holds the aspect
 * buttons and size fields in step with it. The box first covers the whole picture, once a layout
 * knows its size, and then changes on the overlay, by an aspect choice or by typed numbers; each
 * of these ends in showSize(), which writes the even output size into the fields. saveCrop() turns
 * the box into a composition and passes it to save().
 */
#include "editors/cropeditor.h"

#include "editors/editorcontrols.h"
#include "editors/videoedits.h"
#include "editors/boxoverlay.h"
#include "editors/editorchild.h"
#include "editors/logging.h"
#include "editors/videostage.h"
#include "ring/localization.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// The table must hold a row for the crop action, since the optional is dereferenced directly.
const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::crop);
    return editor;
}

// The least side a typed box may have, in pixels.
constexpr double smallest = 16;

// Reads one typed side. Empty text, "abc", "-5" and "inf" give none; "0" passes and is raised to
// the minimum in typedBox().
std::optional<double> size(const QString &text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

// The order must match the labels given to choices(), since the clicked index picks from this
// list.
const QList<std::optional<double>> CropEditor::ratios{std::nullopt, 1.0, 16.0 / 9, 9.0 / 16, 4.0 / 3, 3.0 / 4};

CropEditor::CropEditor(const QString &source, const std::optional<QString> &into, Services services)
    : VideoEditor(source, into, L(entry().titleWord), entry().size, std::move(services))
{
    m_overlay = new BoxOverlay(BoxOverlay::Kind::crop);
    m_aspects = EditorControls::choices({L(QStringLiteral("Free")), QStringLiteral("1:1"), QStringLiteral("16:9"), QStringLiteral("9:16"),
                         QStringLiteral("4:3"), QStringLiteral("3:4")},
                        [this](int index) { aspectPicked(index); });
    m_width = new QLineEdit;
    m_height = new QLineEdit;
    for (QLineEdit *field : {m_width, m_height}) {
        field->setAlignment(Qt::AlignRight);
        field->setFixedWidth(64);
        connect(field, &QLineEdit::returnPressed, this, [this] { typed(); });
        // Leaving the field after an edit counts as well as pressing Enter.
        connect(field, &QLineEdit::editingFinished, this, [this] { typed(); });
    }
    m_reset = new QPushButton(L(QStringLiteral("Reset")));
    connect(m_reset, &QPushButton::clicked, this, [this] { reset(); });
    m_save = EditorControls::primary(L(QStringLiteral("Save Cropped Copy")), [this] { saveCrop(); });
    // Nothing to save until the film is open.
    m_save->setEnabled(false);
    connect(this, &VideoEditor::filmReady, m_save, [this] { m_save->setEnabled(true); });
    connect(m_overlay, &BoxOverlay::boxesChanged, this, [this] { showSize(); });

    auto *sizeRow = new QWidget;
    auto *sizeLayout = new QHBoxLayout(sizeRow);
    sizeLayout->setContentsMargins(0, 0, 0, 0);
    sizeLayout->addWidget(new QLabel(QStringLiteral("W")));
    sizeLayout->addWidget(m_width);
    sizeLayout->addWidget(new QLabel(QStringLiteral("H")));
    sizeLayout->addWidget(m_height);
    sizeLayout->addWidget(new QLabel(QStringLiteral("px")));

    layout(m_overlay, {EditorControls::bar({m_aspects, sizeRow, m_reset}, {m_save})});
    // The first layout that knows the picture's size puts the box over all of it.
    connect(stage(), &VideoStage::laidOut, this, [this] {
        m_overlay->setGeometry(stage()->rect());
        // Only an empty overlay is filled, so a later layout, such as after resizing the window,
        // keeps the user's box.
        if (m_overlay->boxes().isEmpty() && stage()->displaySize().width() > 0)
            reset();
        m_overlay->update();
    });
    show();
}

// Starts from the full height and narrows to the picture's width if needed. In 1920×1080, ratio 1
// gives 1080×1080 at x 420; in 1080×1920, 16:9 is limited by the width and gives 1080×607.5 at y
// 656.25. The ratio must be above zero.
geo::Rect CropEditor::aspectBox(QSizeF display, double q)
{
    const double w = std::min(display.height() * q, display.width());
    const double h = w / q;
    return {(display.width() - w) / 2, (display.height() - h) / 2, w, h};
}

// Rounds each side down to an even number: 101.9 becomes 100, and 1.5 would become 0 but is held
// at 2.
std::pair<int, int> CropEditor::evenSize(const geo::Rect &box)
{
    const auto even = [](double side) { return std::max(2, 2 * int(std::floor(side / 2))); };
    return {even(box.width()), even(box.height())};
}

std::optional<geo::Rect> CropEditor::typedBox(const geo::Rect &box, QSizeF display, const QString &width,
                                              const QString &height)
{
    const std::optional<double> w = size(width), h = size(height);
    if (!w || !h)
        return std::nullopt;
    // The picture's size is applied last, so it wins over the minimum: in a picture 10 pixels wide
    // the box is 10 wide, not 16.
    const double sw = std::min(display.width(), std::max(smallest, *w));
    const double sh = std::min(display.height(), std::max(smallest, *h));
    // Keeps the old centre unless the box would leave the picture: in a width of 1920, a 400-wide
    // box centred at 1800 would start at 1600 and is moved to 1520.
    const double x = std::min(display.width() - sw, std::max(0.0, box.midX() - sw / 2));
    const double y = std::min(display.height() - sh, std::max(0.0, box.midY() - sh / 2));
    return geo::Rect(x, y, sw, sh);
}

// Button ids are the choice indexes; an index without a button gives null.
QAbstractButton *CropEditor::aspectChoice(int index) const
{
    const auto *group = m_aspects->findChild<QButtonGroup *>();
    return group ? group->button(index) : nullptr;
}

void CropEditor::selectAspect(int index)
{
    // Checking from code does not report a click, so this does not run aspectPicked() again.
    if (QAbstractButton *button = aspectChoice(index))
        button->setChecked(true);
}

void CropEditor::showSize()
{
    if (m_overlay->boxes().isEmpty())
        return;
    const auto [w, h] = evenSize(m_overlay->boxes().first());
    // setText() triggers neither returnPressed nor editingFinished, so writing the fields does not
    // lead back into typed().
    m_width->setText(QString::number(w));
    m_height->setText(QString::number(h));
}

void CropEditor::reset()
{
    const QSizeF display = stage()->displaySize();
    m_overlay->setBoxes({geo::Rect(0, 0, display.width(), display.height())});
    selectAspect(0);
    m_overlay->aspect.reset();
    m_overlay->update();
    showSize();
}

void CropEditor::aspectPicked(int index)
{
    const QSizeF display = stage()->displaySize();
    // Without a known picture size there is nothing to fit a box into.
    if (!(display.width() > 0) || index < 0 || index >= ratios.size())
        return;
    selectAspect(index);
    m_overlay->aspect = ratios[index];
    // Free has no ratio: it lifts the constraint and leaves the box as it is.
    if (const std::optional<double> q = ratios[index])
        m_overlay->setBoxes({aspectBox(display, *q)});
    m_overlay->update();
    showSize();
}

void CropEditor::typed()
{
    if (m_overlay->boxes().isEmpty())
        return;
    const std::optional<geo::Rect> box =
        typedBox(m_overlay->boxes().first(), stage()->displaySize(), m_width->text(), m_height->text());
    // Unreadable text changes neither the box nor the fields.
    if (!box)
        return;
    // A typed size need not fit the chosen ratio, so the choice falls back to Free before the box
    // is set.
    selectAspect(0);
    m_overlay->aspect.reset();
    m_overlay->setBoxes({*box});
    m_overlay->update();
    showSize();
}

void CropEditor::saveCrop()
{
    if (m_overlay->boxes().isEmpty()) {
        beep();
        return;
    }
    // Ignores a second request while a copy is being written, and any before the film is open.
    if (isSaving() || !isFilmReady())
        return;
    const geo::Rect r = m_overlay->boxes().first();
    const std::optional<Transcode::Composition> composition =
        VideoEdits::cropping(asset(), QRectF(r.minX(), r.minY(), r.width(), r.height()));
    if (!composition) {
        qCWarning(lcEditors) << "no crop can be made of" << source();
        fail();
        return;
    }
    save(*composition, QStringLiteral("cropped"));
}
