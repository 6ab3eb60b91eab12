#include "backends/vision/textrecognition.h"

#include "backends/vision/logging.h"
#include "platform/workbudget.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>

namespace backends::textrecognition {

namespace {

// The least confidence (0 to 100) of a word that is kept.
constexpr float leastConfidence = 30;

// Starts the recogniser on the picture's grey levels; false when it cannot start.
bool begin(tesseract::TessBaseAPI &api, const QImage &gray)
{
    // The data folder compiled into the library (the distribution's English data).
    if (api.Init(nullptr, "eng", tesseract::OEM_DEFAULT) != 0) {
        qCWarning(lcVision) << "the text recogniser cannot start: no English data";
        return false;
    }
    api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    // A picture has no resolution of its own; this one keeps the recogniser from guessing and warning.
    api.SetSourceResolution(300);
    return true;
}

// The recogniser's monitor, telling its percentage to a function.
struct Monitor final : tesseract::ETEXT_DESC {
    explicit Monitor(const std::function<void(double)> &tell) : m_tell(tell)
    {
        progress_callback2 = &Monitor::moved;
    }
    static bool moved(tesseract::ETEXT_DESC *self, int, int, int, int)
    {
        auto *monitor = static_cast<Monitor *>(self);
        if (monitor->m_tell)
            monitor->m_tell(std::clamp(monitor->progress / 100.0, 0.0, 1.0));
        return false;
    }
    const std::function<void(double)> &m_tell;
};

} // namespace

QString text(const QImage &image, const std::function<void(double)> &progress)
{
    if (image.isNull())
        return {};
    tesseract::TessBaseAPI api;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (!begin(api, gray))
        return {};
    // The recogniser tells its percentage as it goes and asks between words whether to go on: not once the
    // file's time is up.
    Monitor monitor(progress);
    monitor.cancel = [](void *, int) { return platform::workbudget::expired(); };
    if (api.Recognize(&monitor) != 0 || platform::workbudget::expired()) {
        qCWarning(lcVision) << "no text recognised in a picture of" << image.size()
                            << (platform::workbudget::expired() ? "within the file's time" : "");
        api.End();
        return {};
    }
    const std::unique_ptr<char[]> found(api.GetUTF8Text());
    api.End();
    if (!found)
        return {};
    QStringList lines;
    for (const QString &line : QString::fromUtf8(found.get()).split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty())
            lines << trimmed;
    }
    return lines.join(QLatin1Char('\n'));
}

QList<QRect> words(const QImage &image)
{
    QList<QRect> found;
    if (image.isNull())
        return found;
    tesseract::TessBaseAPI api;
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (!begin(api, gray))
        return found;
    // Words anywhere in a photo, in no particular layout; what the recogniser is not sure is text at all
    // (the grain of a photo read as letters) is left out.
    api.SetPageSegMode(tesseract::PSM_SPARSE_TEXT);
    tesseract::ETEXT_DESC monitor;
    monitor.cancel = [](void *, int) { return platform::workbudget::expired(); };
    if (api.Recognize(&monitor) != 0 || platform::workbudget::expired()) {
        qCWarning(lcVision) << "the text recogniser failed on a picture of" << image.size();
        api.End();
        return found;
    }
    const std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        do {
            const std::unique_ptr<char[]> word(it->GetUTF8Text(tesseract::RIL_WORD));
            if (!word || QString::fromUtf8(word.get()).trimmed().isEmpty() || it->Confidence(tesseract::RIL_WORD) < leastConfidence)
                continue;
            int left = 0, top = 0, right = 0, bottom = 0;
            if (it->BoundingBox(tesseract::RIL_WORD, &left, &top, &right, &bottom) && right > left && bottom > top)
                found << QRect(left, top, right - left, bottom - top);
        } while (it->Next(tesseract::RIL_WORD));
    }
    api.End();
    return found;
}

} // namespace backends::textrecognition
