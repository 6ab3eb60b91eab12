#include "platform/textrecognition.h"

#include "platform/logging.h"

#include <tesseract/baseapi.h>

#include <memory>

namespace platform::textrecognition {

QString text(const QImage &image)
{
    if (image.isNull())
        return {};
    tesseract::TessBaseAPI api;
    // The data folder compiled into the library (the distribution's English data).
    if (api.Init(nullptr, "eng", tesseract::OEM_DEFAULT) != 0) {
        qCWarning(lcPlatform) << "the text recogniser cannot start: no English data";
        return {};
    }
    const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    api.SetImage(gray.constBits(), gray.width(), gray.height(), 1, int(gray.bytesPerLine()));
    // A picture has no resolution of its own; this one keeps the recogniser from guessing and warning.
    api.SetSourceResolution(300);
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

} // namespace platform::textrecognition
