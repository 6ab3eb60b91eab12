#include "backends/vision/facedetection.h"

#include "backends/vision/logging.h"

#include <QFile>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace backends::facedetection {

namespace {

// Where the distribution's OpenCV data keeps the cascade.
constexpr const char *cascadeFile = "/usr/share/opencv4/haarcascades/haarcascade_frontalface_default.xml";
// The classifier works on a copy this many pixels on its longest side: faces smaller than about a fortieth
// of the picture are not looked for, and a photo of any size takes well under a second.
constexpr int workSide = 1280;

} // namespace

std::optional<QList<QRect>> faces(const QImage &image)
{
    if (image.isNull())
        return QList<QRect>();
    if (!QFile::exists(QString::fromLatin1(cascadeFile))) {
        qCWarning(lcVision) << "no face detector: the cascade" << cascadeFile << "is missing";
        return std::nullopt;
    }
    cv::CascadeClassifier classifier;
    try {
        if (!classifier.load(cascadeFile)) {
            qCWarning(lcVision) << "no face detector: the cascade" << cascadeFile << "cannot be read";
            return std::nullopt;
        }
    } catch (const cv::Exception &e) {
        qCWarning(lcVision) << "no face detector:" << e.what();
        return std::nullopt;
    }
    const double factor = std::min(1.0, double(workSide) / std::max(image.width(), image.height()));
    QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
    if (factor < 1)
        gray = gray.scaled(std::max(1, int(std::lround(image.width() * factor))),
                           std::max(1, int(std::lround(image.height() * factor))), Qt::IgnoreAspectRatio,
                           Qt::SmoothTransformation);
    const cv::Mat wrapped(gray.height(), gray.width(), CV_8UC1, const_cast<uchar *>(gray.constBits()),
                          size_t(gray.bytesPerLine()));
    cv::Mat equalised;
    std::vector<cv::Rect> found;
    try {
        cv::equalizeHist(wrapped, equalised);
        classifier.detectMultiScale(equalised, found, 1.1, 5, 0, cv::Size(24, 24));
    } catch (const cv::Exception &e) {
        qCWarning(lcVision) << "the face detector failed:" << e.what();
        return std::nullopt;
    }
    QList<QRect> result;
    for (const cv::Rect &r : found) {
        const QRect full(int(std::floor(r.x / factor)), int(std::floor(r.y / factor)), int(std::ceil(r.width / factor)),
                         int(std::ceil(r.height / factor)));
        result << full.intersected(image.rect());
    }
    return result;
}

} // namespace backends::facedetection
