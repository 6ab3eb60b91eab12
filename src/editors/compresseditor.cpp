#include "editors/compresseditor.h"

#include "convert/media.h"
#include "backends/media/probe.h"
#include "drop/naming.h"
#include "editors/bytecount.h"
#include "editors/editorchild.h"
#include "editors/editorcontrols.h"
#include "editors/logging.h"
#include "ring/localization.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

const EditorChild::Editor &entry()
{
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::videoSmaller);
    return editor;
}

constexpr double presetSides[] = {1080, 720, 480};

} // namespace

CompressEditor::CompressEditor(const QStringList &files, const std::optional<QString> &into, Services services)
    : EditorWindow(files.first(), into, L(entry().titleWord), entry().size, std::move(services)), m_files(files)
{
    const qsizetype n = files.size();
    if (n > 1)
        window()->setWindowTitle(L(QStringLiteral("Compress %@ videos"), QString::number(n)));
    window()->setMinimumSize(480, 300);
    for (const QString &file : files)
        m_bytes += double(QFileInfo(file).size());

    m_modes = EditorControls::choices({L(QStringLiteral("Preset")), L(QStringLiteral("File Size")), L(QStringLiteral("Percentage"))},
                      [this](int index) { setMode(index); });
    m_presets = EditorControls::choices({L(QStringLiteral("High · 1080p")), L(QStringLiteral("Medium · 720p")), L(QStringLiteral("Small · 480p"))},
                        [this](int index) { setPreset(index); });
    EditorControls::checkChoice(m_presets, 1);
    m_target = new QLineEdit(QStringLiteral("25"));
    m_target->setAlignment(Qt::AlignRight);
    m_target->setFixedWidth(70);
    connect(m_target, &QLineEdit::textChanged, this, [this] { changed(); });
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

    auto *name = new QLabel(n == 1 ? QFileInfo(files.first()).fileName() : L(QStringLiteral("%@ videos"), QString::number(n)));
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
    targetLayout->addWidget(new QLabel(L(QStringLiteral("MB"))));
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
    stack->addWidget(m_estimate);
    stack->addStretch();
    layout(column, EditorControls::bar({}, {m_compress}));
    waitForWork = [this] { m_work.waitForFinished(); };

    QTimer::singleShot(0, this, [this] { load(); });
    changed();
    show();
}

CompressEditor::~CompressEditor()
{
    m_work.waitForFinished();
}

void CompressEditor::load()
{
    for (const QString &file : m_files) {
        if (const std::optional<MediaProbe::Info> info = MediaProbe::probe(file); info && std::isfinite(info->duration))
            m_seconds += std::max(0.0, info->duration);
        if (const std::optional<QSize> shown = VideoEdits::displaySize(file))
            m_shortSide = std::min(m_shortSide, double(std::min(shown->width(), shown->height())));
    }
    changed();
}

QLabel *CompressEditor::rowTitle(int index) const
{
    return m_rows[index]->findChild<QLabel *>();
}

VideoEdits::Compression CompressEditor::compression(int mode, int preset, const QString &target, int percent)
{
    if (mode == 0)
        return VideoEdits::Compression::preset(presetSides[std::clamp(preset, 0, 2)]);
    if (mode == 1) {
        bool ok = false;
        const double megabytes = QString(target).replace(u',', u'.').trimmed().toDouble(&ok);
        // Not a size (nan, inf and negative numbers included): the usual 25 MB.
        if (!ok || !std::isfinite(megabytes) || megabytes < 0)
            return VideoEdits::Compression::size(25'000'000);
        return VideoEdits::Compression::size(std::max(1.0, megabytes) * 1'000'000);
    }
    return VideoEdits::Compression::reduce(percent / 100.0);
}

VideoEdits::Compression CompressEditor::compression() const
{
    return compression(m_mode, m_preset, m_target->text(), m_slider->value());
}

QString CompressEditor::estimateText(double bytes, double seconds, double total)
{
    if (!(seconds > 0))
        return L(QStringLiteral("Reading the video…"));
    if (bytes > total)
        return L(QStringLiteral("It’ll be at most about %@ (%@ smaller)."), ByteCount::text(total),
                 QString::number(int((1 - total / bytes) * 100)) + u'%');
    return L(QStringLiteral("That’s about as big as it is now, so it won’t get smaller."));
}

QString CompressEditor::estimate() const
{
    return m_estimate->text();
}

void CompressEditor::setMode(int mode)
{
    m_mode = std::clamp(mode, 0, 2);
    EditorControls::checkChoice(m_modes, m_mode);
    changed();
}

void CompressEditor::setPreset(int preset)
{
    m_preset = std::clamp(preset, 0, 2);
    EditorControls::checkChoice(m_presets, m_preset);
    changed();
}

void CompressEditor::changed()
{
    for (int i = 0; i < m_rows.size(); ++i)
        m_rows[i]->setVisible(i == m_mode);
    m_percent->setText(QString::number(m_slider->value()) + u'%');
    const double n = double(m_files.size());
    const double each = VideoEdits::plan(compression(), m_bytes / n, m_seconds / n, m_shortSide).estimate;
    m_estimate->setText(estimateText(m_bytes, m_seconds, each * n));
}

void CompressEditor::compressFiles()
{
    if (isSaving())
        return;
    const VideoEdits::Compression choice = compression();
    beginSaving();
    const std::shared_ptr<StopFlag> stop = stopFlag();
    // Every copy's name is claimed here, on the main thread; the ones not written are given back at the end.
    QStringList destinations;
    for (const QString &file : m_files)
        destinations << destination(file, QStringLiteral("compressed"), QStringLiteral("mp4"));
    QPointer<CompressEditor> self(this);
    m_work = QtConcurrent::run([self, choice, stop, files = m_files, destinations] {
        QStringList saved;
        const double n = double(files.size());
        for (qsizetype i = 0; i < files.size() && !stop->on; ++i) {
            const std::optional<MediaProbe::Info> info = MediaProbe::probe(files[i]);
            const double seconds = info && std::isfinite(info->duration) ? info->duration : 0;
            const std::optional<QSize> shown = VideoEdits::displaySize(files[i]);
            const double side = shown ? std::min(shown->width(), shown->height()) : 1080;
            const VideoEdits::Plan plan = VideoEdits::plan(choice, double(QFileInfo(files[i]).size()), seconds, side);
            const bool ok = Media::smallerVideo(
                files[i], destinations[i], plan.shortSide, plan.bitrate,
                [self, i, n](double f) {
                    QMetaObject::invokeMethod(qApp, [self, i, n, f] {
                        if (self)
                            self->saving((double(i) + f) / n);
                    });
                },
                [stop] { return stop->on.load(); });
            if (ok)
                saved << destinations[i];
            else if (!stop->on)
                qCWarning(lcEditors) << "no smaller copy of" << files[i];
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
