#include "editors/imagecompresseditor.h"

#include "drop/availability.h"
#include "drop/naming.h"
#include "editors/bytecount.h"
#include "editors/editorchild.h"
#include "editors/editorcontrols.h"
#include "editors/logging.h"
#include "platform/pendingoutput.h"
#include "ring/localization.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::imageCompress);
    return editor;
}

constexpr int sampleCount = 3;

} // namespace

ImageCompressEditor::ImageCompressEditor(const QStringList &files, const std::optional<QString> &into, Services services)
    : EditorWindow(files.first(), into, L(entry().titleWord), entry().size, std::move(services)), m_files(files)
{
    const qsizetype n = files.size();
    if (n > 1)
        window()->setWindowTitle(L(QStringLiteral("Compress %@ images"), QString::number(n)));
    for (const QString &file : files)
        m_bytes += double(QFileInfo(file).size());

    m_modes = EditorControls::choices({L(QStringLiteral("Preset")), L(QStringLiteral("File Size")), L(QStringLiteral("Percentage"))},
                      [this](int index) { setMode(index); });
    QStringList presetTitles;
    for (const ImageCompression::Preset &preset : ImageCompression::presets())
        presetTitles << L(preset.title);
    m_presets = EditorControls::choices(presetTitles, [this](int index) {
        m_preset = index;
        changed();
    });
    EditorControls::checkChoice(m_presets, 1);
    m_formats = EditorControls::choices({QStringLiteral("JPEG"), QStringLiteral("HEIC")}, [this](int index) { setFormat(index); });
    m_format = allHeic(files) ? 1 : 0;
    EditorControls::checkChoice(m_formats, m_format);
    m_target = new QLineEdit(QStringLiteral("500"));
    m_target->setAlignment(Qt::AlignRight);
    m_target->setFixedWidth(70);
    connect(m_target, &QLineEdit::textChanged, this, [this] { changed(); });
    m_unit = new QComboBox;
    m_unit->addItems({QStringLiteral("KB"), QStringLiteral("MB")});
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    m_slider = new QSlider(Qt::Horizontal);
    m_slider->setRange(10, 90);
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

    auto *name = new QLabel(n == 1 ? QFileInfo(files.first()).fileName() : L(QStringLiteral("%@ images"), QString::number(n)));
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
    targetLayout->addWidget(m_unit);
    targetLayout->addStretch();
    auto *sliderRow = new QWidget;
    auto *sliderLayout = new QHBoxLayout(sliderRow);
    sliderLayout->setContentsMargins(0, 0, 0, 0);
    sliderLayout->addWidget(m_slider);
    sliderLayout->addWidget(m_percent);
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
    stack->addWidget(EditorControls::formRow(L(QStringLiteral("Format")), m_formats));
    stack->addWidget(m_estimate);
    stack->addStretch();
    layout(column, EditorControls::bar({}, {m_compress}));
    waitForWork = [this] { m_work.waitForFinished(); };

    // Estimates wait for the controls to rest, so a dragged slider starts one, not dozens.
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    connect(&m_settle, &QTimer::timeout, this, [this] { startEstimate(); });
    changed();
    show();
}

ImageCompressEditor::~ImageCompressEditor()
{
    ++*m_generation;
    m_estimating.waitForFinished();
    m_work.waitForFinished();
}

bool ImageCompressEditor::allHeic(const QStringList &files)
{
    return std::all_of(files.begin(), files.end(), [](const QString &file) {
        const std::optional<QMimeType> type = Availability::type(file);
        return type && (Availability::conforms(*type, QStringLiteral("image/heic"))
                        || Availability::conforms(*type, QStringLiteral("image/heif")));
    });
}

QLabel *ImageCompressEditor::rowTitle(int index) const
{
    return m_rows[index]->findChild<QLabel *>();
}

ImageCompression::Mode ImageCompressEditor::compression(int mode, int preset, const QString &target, int unit,
                                                       int percent)
{
    const QList<ImageCompression::Preset> &presets = ImageCompression::presets();
    if (mode == 0)
        return presets[std::clamp(preset, 0, int(presets.size()) - 1)].mode;
    if (mode == 1) {
        // The whole text must be a size: no spaces, no nan, no inf, nothing negative.
        bool ok = false;
        const double typed = QString(target).replace(u',', u'.').toDouble(&ok);
        const double value = ok && std::isfinite(typed) && typed >= 0 && target == target.trimmed() ? std::max(1.0, typed) : 500;
        return ImageCompression::Mode::size(value * (unit == 1 ? 1'000'000 : 1'000));
    }
    return ImageCompression::Mode::reduce(percent / 100.0);
}

ImageCompression::Mode ImageCompressEditor::compression() const
{
    return compression(m_mode, m_preset, m_target->text(), m_unit->currentIndex(), m_slider->value());
}

ImageFiles::Format ImageCompressEditor::format() const
{
    return m_format == 1 ? ImageFiles::Format::heic : ImageFiles::Format::jpeg;
}

QString ImageCompressEditor::estimateText(double bytes, double estimate)
{
    if (estimate > 0 && estimate < bytes)
        return L(QStringLiteral("It’ll be about %@ (%@ smaller)."), ByteCount::text(estimate),
                 QString::number(int((1 - estimate / bytes) * 100)) + u'%');
    return L(QStringLiteral("That’s about as small as it gets."));
}

QString ImageCompressEditor::estimate() const
{
    return m_estimate->text();
}

void ImageCompressEditor::setMode(int mode)
{
    m_mode = std::clamp(mode, 0, 2);
    EditorControls::checkChoice(m_modes, m_mode);
    changed();
}

void ImageCompressEditor::setFormat(int index)
{
    m_format = std::clamp(index, 0, 1);
    EditorControls::checkChoice(m_formats, m_format);
    changed();
}

void ImageCompressEditor::changed()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setVisible(i == m_mode);
    m_percent->setText(QString::number(m_slider->value()) + u'%');
    // Whatever runs is out of date from now on.
    ++*m_generation;
    m_estimate->setText(L(QStringLiteral("Working out the size…")));
    m_settle.start();
}

void ImageCompressEditor::startEstimate()
{
    const int generation = ++*m_generation;
    ++m_started;
    QPointer<ImageCompressEditor> self(this);
    m_estimating = QtConcurrent::run([self, generation, current = m_generation, mode = compression(),
                                      type = format(), sample = m_files.mid(0, sampleCount), bytes = m_bytes] {
        const std::optional<ImageCompression::Sizes> sizes =
            ImageCompression::sizes(sample, mode, type, [&] { return *current != generation; });
        if (!sizes)
            return;
        const double estimate = sizes->read > 0 ? sizes->made * bytes / sizes->read : 0;
        QMetaObject::invokeMethod(qApp, [self, generation, current, bytes, estimate] {
            if (!self || *current != generation)
                return;
            ++self->m_shown;
            self->m_estimate->setText(estimateText(bytes, estimate));
        });
    });
}

void ImageCompressEditor::compressFiles()
{
    if (isSaving())
        return;
    const ImageCompression::Mode mode = compression();
    const ImageFiles::Format type = format();
    const QString extension = type == ImageFiles::Format::heic ? QStringLiteral("heic") : QStringLiteral("jpg");
    beginSaving();
    const std::shared_ptr<StopFlag> stop = stopFlag();
    // Every copy's name is claimed here, on the main thread; the ones not written are given back at the end.
    QStringList destinations;
    for (const QString &file : m_files)
        destinations << destination(file, QStringLiteral("compressed"), extension);
    QPointer<ImageCompressEditor> self(this);
    m_work = QtConcurrent::run([self, mode, type, stop, files = m_files, destinations] {
        QStringList saved;
        const double n = double(files.size());
        for (qsizetype i = 0; i < files.size() && !stop->on; ++i) {
            const std::optional<QByteArray> data = ImageCompression::compressed(files[i], mode, type);
            // A copy no smaller than its picture is not worth a file.
            if (!data)
                qCWarning(lcEditors) << "cannot compress" << files[i];
            else if (data->size() >= QFileInfo(files[i]).size())
                qCInfo(lcEditors) << "the compressed copy of" << files[i] << "is not smaller; not written";
            else {
                if (PendingOutput::writeAll(*data, destinations[i]))
                    saved << destinations[i];
                else
                    qCWarning(lcEditors) << "cannot write" << destinations[i];
            }
            QMetaObject::invokeMethod(qApp, [self, i, n] {
                if (self)
                    self->saving(double(i + 1) / n);
            });
        }
        return saved;
    });
    auto *watcher = new QFutureWatcher<QStringList>(this);
    connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher, destinations] {
        watcher->deleteLater();
        const QStringList saved = m_work.result();
        for (const QString &path : destinations)
            if (!saved.contains(path))
                DropNaming::abandon(path);
        done(!saved.isEmpty(), saved);
    });
    watcher->setFuture(m_work);
}
