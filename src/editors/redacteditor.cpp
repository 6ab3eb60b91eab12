/*
 * Opens one picture on a canvas, surrounds it with a bar of controls and writes a burned-in copy
 * on request. The canvas holds the boxes, selection, tool, style and fill; the controls write to
 * it, and its boxesChanged signal brings the bar back in step through update(). Detector results
 * go in through the canvas's change(), so they are undoable like edits made by hand. When the
 * picture cannot be loaded m_canvas is null, and the methods that act on the canvas test for that
 * first.
 */
#include "editors/redacteditor.h"

#include "editors/colorwell.h"
#include "editors/editorchild.h"
#include "editors/editorcontrols.h"
#include "editors/foundboxes.h"
#include "editors/logging.h"
#include "editors/redactcanvas.h"
#include "backends/vision/facedetection.h"
#include "backends/vision/textrecognition.h"
#include "platform/pendingoutput.h"
#include "ring/localization.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QColorSpace>
#include <QFileInfo>
#include <QIcon>
#include <QPushButton>

#include <algorithm>

namespace {

// Looked up on the first call and kept. The result is dereferenced unchecked, so the lookup must
// know DropAction::redact.
const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::redact);
    return editor;
}

// Reaches a button through the QButtonGroup among the row's descendants. Null for a null row, as
// in a window whose picture did not load, and for an id the group does not have.
QAbstractButton *choice(QWidget *row, int index)
{
    const auto *group = row ? row->findChild<QButtonGroup *>() : nullptr;
    return group ? group->button(index) : nullptr;
}

} // namespace

RedactEditor::Engines RedactEditor::Engines::standard()
{
    Engines f;
    f.faces = [](const QImage &image) { return backends::facedetection::faces(image); };
    f.text = [](const QImage &image) -> std::optional<QList<QRect>> { return backends::textrecognition::words(image); };
    // The burn takes the canvas rather than an image because the boxes, style and fill live there.
    f.burn = [](const RedactCanvas &canvas) { return canvas.rendered(); };
    return f;
}

std::optional<QImage> RedactEditor::load(const QString &path)
{
    const std::optional<ImageFiles::Probe> probe = ImageFiles::probe(path);
    if (!probe) {
        qCWarning(lcEditors) << "not a picture that can be redacted:" << path;
        return std::nullopt;
    }
    // Checked on the probe's answer, before read() is called. The longer side decides: 16384 by
    // 100 passes, 16385 by 100 is refused.
    if (std::max(probe->size.width(), probe->size.height()) > largestSide) {
        qCWarning(lcEditors) << "a picture of" << probe->size << "is too large to redact:" << path;
        return std::nullopt;
    }
    std::optional<ImageFiles::Picture> picture = ImageFiles::read(path, {0, true});
    if (!picture || picture->image.isNull())
        return std::nullopt;
    QImage image = std::move(picture->image);
    // A picture without a valid colour space keeps its pixel values, since there is nothing to
    // convert from.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb))
        image.convertToColorSpace(QColorSpace(QColorSpace::SRgb));
    return image;
}

// The suffix is lowered and then kept, so "a.JPEG" gives "jpeg" and "a.jpg" gives "jpg", both
// encoded as JPEG. A name without a suffix ends at PNG, with the extension changed too, so that
// name and content agree.
RedactEditor::Output RedactEditor::output(const QString &source)
{
    const QString extension = QFileInfo(source).suffix().toLower();
    if (extension == u"jpg" || extension == u"jpeg")
        return {extension, ImageFiles::Format::jpeg};
    if (extension == u"heic")
        return {extension, ImageFiles::Format::heic};
    if (extension == u"tiff")
        return {extension, ImageFiles::Format::tiff};
    return {QStringLiteral("png"), ImageFiles::Format::png};
}

RedactEditor::RedactEditor(const QString &source, const std::optional<QString> &into, Services services,
                           Engines engines)
    : EditorWindow(source, into, L(entry().titleWord), entry().size, std::move(services)), m_engines(std::move(engines))
{
    const std::optional<QImage> image = load(source);
    m_canvas = new RedactCanvas(image.value_or(QImage()));
    m_canvas->beep = [this] { beep(); };
    // No controls are built on this path, so the control pointers stay null as well.
    if (!image) {
        delete m_canvas;
        m_canvas = nullptr;
        fail();
        return;
    }

    m_tools = EditorControls::choices({L(QStringLiteral("Select")), L(QStringLiteral("Draw"))}, [this](int index) { toolChanged(index); });
    // Index 1 is Draw, the tool a new canvas starts with.
    EditorControls::checkChoice(m_tools, 1);
    const QStringList toolIcons{QStringLiteral("edit-select"), QStringLiteral("draw-rectangle")};
    const QStringList toolTips{L(QStringLiteral("Select: move, resize or delete boxes")), L(QStringLiteral("Draw a box"))};
    for (int i = 0; i < 2; ++i) {
        QAbstractButton *button = toolChoice(i);
        button->setToolTip(toolTips[i]);
        button->setAccessibleName(button->text());
        if (const QIcon icon = QIcon::fromTheme(toolIcons[i]); !icon.isNull())
            button->setIcon(icon);
    }
    m_style = EditorControls::choices({L(QStringLiteral("Solid")), L(QStringLiteral("Blur")), L(QStringLiteral("Pixelate"))},
                      [this](int) { styleChanged(); });
    m_color = new ColorWell(L(QStringLiteral("Box Colour")));
    m_color->setToolTip(L(QStringLiteral("The colour of solid boxes")));
    connect(m_color, &ColorWell::colorChanged, this, &RedactEditor::styleChanged);
    auto *faces = new QPushButton(L(QStringLiteral("Find Faces")));
    connect(faces, &QPushButton::clicked, this, [this] { findFaces(); });
    auto *text = new QPushButton(L(QStringLiteral("Find Text")));
    connect(text, &QPushButton::clicked, this, [this] { findText(); });
    m_remove = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-delete")), QString());
    // A theme without this icon would leave the button blank, so it gets a text instead; the
    // accessible name is set in both cases.
    if (m_remove->icon().isNull())
        m_remove->setText(L(QStringLiteral("Delete")));
    m_remove->setAccessibleName(L(QStringLiteral("Delete")));
    m_remove->setToolTip(L(QStringLiteral("Delete the selected boxes")));
    connect(m_remove, &QPushButton::clicked, this, [this] { deleteBoxes(); });
    auto *clearButton = new QPushButton(L(QStringLiteral("Clear")));
    connect(clearButton, &QPushButton::clicked, this, [this] { clear(); });
    m_save = EditorControls::primary(L(QStringLiteral("Save Redacted Copy")), [this] { saveCopy(); });

    layout(m_canvas, EditorControls::bar({m_tools, m_style, m_color, faces, text, m_remove, clearButton}, {m_save}));
    // Connected after the controls are made, because update() uses m_remove and m_tools without
    // testing them.
    connect(m_canvas, &RedactCanvas::boxesChanged, this, [this] { update(); });
    // Nothing is selected yet, so this starts the window with Delete disabled.
    update();
    show();
    // Key presses then reach the canvas's own key handler rather than a button of the bar.
    m_canvas->setFocus(Qt::OtherFocusReason);
}

RedactEditor::~RedactEditor() = default;

QAbstractButton *RedactEditor::toolChoice(int index) const
{
    return choice(m_tools, index);
}

QAbstractButton *RedactEditor::styleChoice(int index) const
{
    return choice(m_style, index);
}

// Copies the canvas's state to the bar. The tool is read back as well because it can change
// without a click on the bar, as find() does.
void RedactEditor::update()
{
    if (!m_canvas)
        return;
    m_remove->setEnabled(!m_canvas->selection().empty());
    EditorControls::checkChoice(m_tools, m_canvas->tool() == RedactCanvas::Tool::draw ? 1 : 0);
}

void RedactEditor::toolChanged(int index)
{
    if (!m_canvas)
        return;
    m_canvas->setTool(index != 0 ? RedactCanvas::Tool::draw : RedactCanvas::Tool::select);
    // A click on the bar may have taken the focus; the canvas needs it for its keys.
    m_canvas->setFocus(Qt::OtherFocusReason);
}

// Serves both the style choice and the colour well, so it copies both settings whichever one
// changed.
void RedactEditor::styleChanged()
{
    if (!m_canvas)
        return;
    const auto *group = m_style->findChild<QButtonGroup *>();
    // The ids are 0 solid, 1 blur and 2 pixelate; anything else, such as -1 when no button is
    // checked, ends at solid below.
    const int index = group ? group->checkedId() : 0;
    m_canvas->style = index == 2 ? RedactCanvas::Style::pixelate
                      : index == 1 ? RedactCanvas::Style::blur
                                   : RedactCanvas::Style::solid;
    m_canvas->fill = m_color->color();
    m_color->setEnabled(m_canvas->style == RedactCanvas::Style::solid);
    // Style and fill are plain fields that announce nothing, so the repaint has to be asked for.
    m_canvas->update();
    update();
}

void RedactEditor::deleteBoxes()
{
    if (m_canvas)
        m_canvas->deleteSelected();
}

void RedactEditor::clear()
{
    // Going through change() makes this one edit, so a single undo brings the boxes back.
    if (m_canvas)
        m_canvas->change({}, {});
}

void RedactEditor::findFaces()
{
    // An empty engine function makes the button do nothing, without a beep.
    if (m_canvas && m_engines.faces)
        find(m_engines.faces(m_canvas->image()));
}

void RedactEditor::findText()
{
    if (m_canvas && m_engines.text)
        find(m_engines.text(m_canvas->image()));
}

void RedactEditor::find(const std::optional<QList<QRect>> &found)
{
    // A detector that could not run and one that found nothing end alike: a beep, with the boxes
    // and the undo history untouched.
    if (!found || found->isEmpty()) {
        beep();
        return;
    }
    // The detector's rectangles have y down and the canvas's boxes y up; the two FoundBoxes calls
    // lead from one to the other and both need the picture's size.
    const QSize size = m_canvas->image().size();
    QList<QRectF> normalised;
    for (const QRect &r : *found)
        normalised << FoundBoxes::normalised(r, size);
    QList<geo::Rect> boxes = m_canvas->boxes();
    std::set<int> selection;
    for (const geo::Rect &b : FoundBoxes::boxes(normalised, size)) {
        // Taken before the append, so it is the index the box is about to get: with 2 boxes
        // present and 3 found, the selection becomes 2, 3 and 4.
        selection.insert(int(boxes.size()));
        boxes << b;
    }
    // One change() for the whole batch, so one undo removes all the found boxes and keeps the
    // earlier ones.
    m_canvas->change(boxes, selection);
    m_canvas->setTool(RedactCanvas::Tool::select);
    update();
}

void RedactEditor::saveCopy()
{
    if (!m_canvas || isSaving())
        return;
    // Without boxes the copy would hide nothing, so none is made.
    if (m_canvas->boxes().isEmpty()) {
        beep();
        return;
    }
    // Every box is burned in at full size, or nothing is written.
    const std::optional<QImage> burned = m_engines.burn ? m_engines.burn(*m_canvas) : std::nullopt;
    // A missing burn engine lands here too and counts as a failed burn.
    if (!burned) {
        qCWarning(lcEditors) << "the boxes cannot be burned into" << source();
        fail();
        return;
    }
    const Output type = output(source());
    const QString to = destination(QStringLiteral("redacted"), type.extension);
    const std::optional<QByteArray> bytes = ImageFiles::encode(*burned, type.format, 0.92);
    // Writing is tried only once encoding has given bytes; a failure of either reaches done() as
    // false.
    const bool written = bytes && PendingOutput::writeAll(*bytes, to);
    if (!written)
        qCWarning(lcEditors) << "cannot write the redacted copy" << to;
    done(written, {to});
}
