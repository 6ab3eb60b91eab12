/*
 * Runs the picture compression window. Every change of a control goes through changed(), which
 * outdates the running estimate and restarts the settle timer; the timer calls startEstimate(),
 * which compresses a few samples on a worker thread and posts the sentence back to the main
 * thread. The shared generation counter ties these together, as work that holds an older number
 * gives up or is dropped. compressFiles() reads the same controls once and writes the copies off
 * the main thread.
 */
#include "editors/imagecompresseditor.h"

#include "drop/availability.h"
#include "editors/bytecount.h"
#include "editors/editorchild.h"
#include "editors/editorcontrols.h"
#include "editors/logging.h"
#include "platform/pendingoutput.h"
#include "ring/localization.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QFileInfo>
#include <QPointer>
#include <QSlider>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

const EditorChild::Editor &entry()
{
    // Looked up at the first call and kept. The table must have an entry for imageCompress,
    // because the result is dereferenced directly.
    static const EditorChild::Editor editor = *EditorChild::editor(DropAction::imageCompress);
    return editor;
}

constexpr int sampleCount = 3;

} // namespace

ImageCompressEditor::ImageCompressEditor(const QStringList &files, const std::optional<QString> &into, Services services)
    : CompressionWindow(files, into, L(entry().titleWord), entry().size, std::move(services))
{
    m_formats = EditorControls::choices({QStringLiteral("JPEG"), QStringLiteral("HEIC")}, [this](int index) { setFormat(index); });
    m_format = allHeic(files) ? 1 : 0;
    EditorControls::checkChoice(m_formats, m_format);
    m_unit = new QComboBox;
    m_unit->addItems({QStringLiteral("KB"), QStringLiteral("MB")});
    // Connected after the items are in: adding them to an empty box selects the first, which would
    // call changed() before the window is built.
    connect(m_unit, &QComboBox::currentIndexChanged, this, [this] { changed(); });
    const QString n = QString::number(files.size());
    Form form;
    form.title = L(QStringLiteral("Compress %@ images"), n);
    form.count = L(QStringLiteral("%@ images"), n);
    for (const ImageCompression::Preset &preset : ImageCompression::presets())
        form.presets << L(preset.title);
    form.target = QStringLiteral("500");
    form.unit = m_unit;
    form.rows = {{L(QStringLiteral("Format")), m_formats}};
    build(form);

    // Estimates wait for the controls to rest, so a dragged slider starts one, not dozens.
    m_settle.setSingleShot(true);
    m_settle.setInterval(settle);
    connect(&m_settle, &QTimer::timeout, this, [this] { startEstimate(); });
    // Called by hand, so the first estimate is made without any control being touched.
    changed();
    show();
}

ImageCompressEditor::~ImageCompressEditor()
{
    // The running estimate sees the new number at its next check and gives up, so the wait need
    // not last through all its samples.
    ++*m_generation;
    m_estimating.waitForFinished();
}

bool ImageCompressEditor::allHeic(const QStringList &files)
{
    // A file whose type cannot be told makes the answer false; an empty list gives true.
    return std::all_of(files.begin(), files.end(), [](const QString &file) {
        const std::optional<QMimeType> type = Availability::type(file);
        return type && (Availability::conforms(*type, QStringLiteral("image/heic"))
                        || Availability::conforms(*type, QStringLiteral("image/heif")));
    });
}

ImageCompression::Mode ImageCompressEditor::compression(int mode, int preset, const QString &target, int unit,
                                                       int percent)
{
    const QList<ImageCompression::Preset> &presets = ImageCompression::presets();
    // An index outside the list goes to the nearest preset, so -1 means the first. The list must
    // not be empty.
    if (mode == 0)
        return presets[std::clamp(preset, 0, int(presets.size()) - 1)].mode;
    if (mode == 1) {
        // The whole text must be a size: no spaces, no nan, no inf, nothing negative.
        bool ok = false;
        const double typed = QString(target).replace(u',', u'.').toDouble(&ok);
        // Unusable text becomes 500 and anything below 1 is raised to 1, both in the chosen unit:
        // "abc" with KB gives 500,000 bytes, "0,5" with MB gives 1,000,000.
        const double value = ok && std::isfinite(typed) && typed >= 0 && target == target.trimmed() ? std::max(1.0, typed) : 500;
        return ImageCompression::Mode::size(value * (unit == 1 ? 1'000'000 : 1'000));
    }
    return ImageCompression::Mode::reduce(percent / 100.0);
}

ImageCompression::Mode ImageCompressEditor::compression() const
{
    return compression(mode(), preset(), targetField()->text(), m_unit->currentIndex(), slider()->value());
}

ImageFiles::Format ImageCompressEditor::format() const
{
    return m_format == 1 ? ImageFiles::Format::heic : ImageFiles::Format::jpeg;
}

QString ImageCompressEditor::estimateText(double bytes, double estimate)
{
    // The percentage is cut off, not rounded: 1 MB made from 3 MB reads 66%. An estimate of 0, or
    // one not below the originals, gets the other sentence.
    if (estimate > 0 && estimate < bytes)
        return L(QStringLiteral("It’ll be about %@ (%@ smaller)."), ByteCount::text(estimate),
                 QString::number(int((1 - estimate / bytes) * 100)) + u'%');
    return L(QStringLiteral("That’s about as small as it gets."));
}

void ImageCompressEditor::setFormat(int index)
{
    m_format = std::clamp(index, 0, 1);
    EditorControls::checkChoice(m_formats, m_format);
    changed();
}

void ImageCompressEditor::changed()
{
    showMode();
    // Whatever runs is out of date from now on.
    ++*m_generation;
    setEstimate(L(QStringLiteral("Working out the size…")));
    // Starting a running timer begins its wait again, so only the last of a row of quick changes
    // leads to an estimate.
    m_settle.start();
}

void ImageCompressEditor::startEstimate()
{
    const int generation = ++*m_generation;
    ++m_started;
    QPointer<ImageCompressEditor> self(this);
    // The controls are read here, on the main thread, and copied into the task, since widgets must
    // not be touched from a worker.
    m_estimating = QtConcurrent::run([self, generation, current = m_generation, mode = compression(),
                                      type = format(), sample = files().mid(0, sampleCount), bytes = bytes()] {
        const std::optional<ImageCompression::Sizes> sizes =
            ImageCompression::sizes(sample, mode, type, [&] { return *current != generation; });
        if (!sizes)
            return;
        // The samples' ratio is applied to all the pictures: 3 MB read and 1 MB made, with 30 MB
        // in total, gives 10 MB. Nothing read gives 0 instead of a division by zero.
        const double estimate = sizes->read > 0 ? sizes->made * bytes / sizes->read : 0;
        // The call is queued on the application object, which does not depend on this window. Both
        // the window and the generation are checked again there, as either can change while the
        // call waits.
        QMetaObject::invokeMethod(qApp, [self, generation, current, bytes, estimate] {
            if (!self || *current != generation)
                return;
            ++self->m_shown;
            self->setEstimate(estimateText(bytes, estimate));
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
    const QStringList destinations = claimCopies(extension);
    QPointer<EditorWindow> self(this);
    // Names and files are matched by index, so destinations needs one name for each file, in the
    // same order.
    saveOffThread([self, mode, type, stop, files = files(), destinations] {
        QStringList saved;
        const double n = double(files.size());
        // The stop flag is read between pictures: the one in work is finished, and the copies
        // saved so far are still returned.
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
            // Skipped and failed pictures count as well, so the second of four gives 0.5 whatever
            // became of it.
            tellSaving(self, double(i + 1) / n);
        }
        return saved;
    }, destinations);
}
