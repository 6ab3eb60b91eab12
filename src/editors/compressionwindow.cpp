/*
 * Holds the form and the state shared by the compression editors. The constructor adds up the file
 * sizes; build() then creates the controls, and a change of mode, preset, typed size or slider
 * leads to the subclass's changed(), which calls back into showMode() and setEstimate(). m_mode
 * picks the visible row and m_preset the ticked preset, both clamped by their setters. The
 * controls are null until build() has run, so nothing that reads them may be called earlier.
 */
#include "editors/compressionwindow.h"

#include "editors/bytecount.h"
#include "editors/editorcontrols.h"
#include "ring/localization.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <algorithm>

// The list must not be empty: its first file is the base window's source.
CompressionWindow::CompressionWindow(const QStringList &files, const std::optional<QString> &into,
                                     const QString &title, QSize size, Services services)
    : EditorWindow(files.first(), into, title, size, std::move(services)), m_files(files)
{
    for (const QString &file : files)
        m_bytes += double(QFileInfo(file).size());
}

void CompressionWindow::build(const Form &form)
{
    const qsizetype n = m_files.size();
    if (n > 1)
        window()->setWindowTitle(form.title);
    m_modes = EditorControls::choices({L(QStringLiteral("Preset")), L(QStringLiteral("File Size")), L(QStringLiteral("Percentage"))},
                                      [this](int index) { setMode(index); });
    // Kept because setPreset() needs the upper limit after the form is gone.
    m_presetCount = int(form.presets.size());
    m_presets = EditorControls::choices(form.presets, [this](int index) { setPreset(index); });
    // choices() ticks the first button, but m_preset starts at 1. Ticking from code does not
    // report a click, so changed() is not called while the slider and labels are still null.
    EditorControls::checkChoice(m_presets, m_preset);
    m_target = new QLineEdit(form.target);
    m_target->setAlignment(Qt::AlignRight);
    m_target->setFixedWidth(70);
    connect(m_target, &QLineEdit::textChanged, this, [this] { changed(); });
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setRange(10, 90);
    // Set before the signal is connected, so that building the form does not call changed().
    m_slider->setValue(50);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_slider->setTickInterval(10);
    m_slider->setMinimumWidth(220);
    connect(m_slider, &QSlider::valueChanged, this, [this] { changed(); });
    m_percent = new QLabel;
    m_percent->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_estimate = new QLabel;
    m_estimate->setForegroundRole(QPalette::PlaceholderText);
    m_estimate->setWordWrap(true);
    m_compress = EditorControls::primary(L(QStringLiteral("Compress")), [this] { compressFiles(); });

    auto *name = new QLabel(n == 1 ? QFileInfo(m_files.first()).fileName() : form.count);
    name->setForegroundRole(QPalette::PlaceholderText);
    auto *size = new QLabel(L(QStringLiteral("Original size: %@"), ByteCount::text(m_bytes)));
    QFont sizeFont = size->font();
    sizeFont.setPointSize(15);
    sizeFont.setWeight(QFont::DemiBold);
    size->setFont(sizeFont);

    auto *targetRow = new QWidget;
    auto *targetLayout = new QHBoxLayout(targetRow);
    targetLayout->setContentsMargins(0, 0, 0, 0);
    targetLayout->addWidget(m_target);
    targetLayout->addWidget(form.unit);
    targetLayout->addStretch();
    auto *sliderRow = new QWidget;
    auto *sliderLayout = new QHBoxLayout(sliderRow);
    sliderLayout->setContentsMargins(0, 0, 0, 0);
    sliderLayout->addWidget(m_slider);
    sliderLayout->addWidget(m_percent);
    // The order must match the mode buttons, because showMode() compares a row's index with
    // m_mode.
    m_rows = {EditorControls::formRow(L(QStringLiteral("Size")), m_presets),
              EditorControls::formRow(n == 1 ? L(QStringLiteral("About")) : L(QStringLiteral("Each about")), targetRow),
              EditorControls::formRow(L(QStringLiteral("Reduce by")), sliderRow)};

    auto *column = new QWidget;
    auto *stack = new QVBoxLayout(column);
    stack->setSpacing(14);
    stack->setContentsMargins(20, 44, 20, 12);
    stack->addWidget(name);
    stack->addWidget(size);
    stack->addWidget(EditorControls::formRow(L(QStringLiteral("Mode")), m_modes));
    for (QWidget *row : m_rows)
        stack->addWidget(row);
    // These rows are not in m_rows, so they stay visible in every mode.
    for (const auto &[title, control] : form.rows)
        stack->addWidget(EditorControls::formRow(title, control));
    stack->addWidget(m_estimate);
    stack->addStretch();
    layout(column, EditorControls::bar({}, {m_compress}));
}

// findChild() prefers direct children, so it returns the title made by formRow() and not the unit
// or percentage label nested in the control. The index must be 0 to 2.
QLabel *CompressionWindow::rowTitle(int index) const
{
    return m_rows[index]->findChild<QLabel *>();
}

QString CompressionWindow::estimate() const
{
    return m_estimate->text();
}

void CompressionWindow::setEstimate(const QString &text)
{
    m_estimate->setText(text);
}

// Also serves calls from code, hence the clamp and the explicit tick; after a click the button is
// already checked.
void CompressionWindow::setMode(int mode)
{
    m_mode = std::clamp(mode, 0, 2);
    EditorControls::checkChoice(m_modes, m_mode);
    changed();
}

void CompressionWindow::setPreset(int preset)
{
    // With no presets the count minus one would be -1, and std::clamp needs an upper bound that is
    // not below the lower one.
    m_preset = std::clamp(preset, 0, std::max(0, m_presetCount - 1));
    EditorControls::checkChoice(m_presets, m_preset);
    changed();
}

// Hides the rows of the other modes without clearing them, so a typed size or slider position is
// still there when its mode is chosen again.
void CompressionWindow::showMode()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setVisible(i == m_mode);
    m_percent->setText(QString::number(m_slider->value()) + u'%');
}

// Keeps the order of m_files, so that destinations[i] belongs to files()[i]; the encoding loop
// relies on that pairing.
QStringList CompressionWindow::claimCopies(const QString &extension)
{
    QStringList destinations;
    for (const QString &file : m_files)
        destinations << destination(file, QStringLiteral("compressed"), extension);
    return destinations;
}
