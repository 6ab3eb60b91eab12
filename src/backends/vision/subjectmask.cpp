#include "backends/vision/subjectmask.h"

#include "backends/vision/logging.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>

namespace backends::subjectmask {

namespace {

// GrabCut works on a copy this many pixels on its longest side: enough for the outline of a subject, and
// fast whatever the photo's size.
constexpr int workSide = 480;
// A subject covers at least this share of the picture, and at most this share of the middle.
constexpr double leastShare = 0.005;
constexpr double mostShare = 0.92;
// The mean colours of subject and background (Lab, 0 to 255 per axis) differ at least this much.
constexpr double leastContrast = 12;
// Rounds of GrabCut: each learns the colours of both sides again and cuts anew.
constexpr int rounds = 5;

cv::Mat wrap(const QImage &rgb)
{
    return cv::Mat(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar *>(rgb.constBits()), size_t(rgb.bytesPerLine()));
}

} // namespace

std::optional<QImage> mask(const QImage &image, const std::function<void(double)> &progress)
{
    const auto report = [&](double fraction) {
        if (progress)
            progress(fraction);
    };
    if (image.isNull() || image.width() < 8 || image.height() < 8)
        return std::nullopt;
    const double scale = std::min(1.0, double(workSide) / std::max(image.width(), image.height()));
    const QImage small = image.convertToFormat(QImage::Format_RGB888)
                             .scaled(std::max(8, int(image.width() * scale)), std::max(8, int(image.height() * scale)),
                                     Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    try {
        cv::Mat rgb = wrap(small).clone();
        cv::Mat bgr;
        cv::cvtColor(rgb, bgr, cv::COLOR_RGB2BGR);
        const int marginX = std::max(2, bgr.cols / 20), marginY = std::max(2, bgr.rows / 20);
        const cv::Rect middle(marginX, marginY, bgr.cols - 2 * marginX, bgr.rows - 2 * marginY);
        cv::Mat labels(bgr.size(), CV_8UC1, cv::Scalar(cv::GC_BGD));
        cv::Mat background, foreground;
        // One round at a time (the models carry over from round to round, as inside one call), so that the
        // share done can be told: the rounds are nearly all of the time.
        for (int round = 0; round < rounds; ++round) {
            cv::grabCut(bgr, labels, middle, background, foreground, 1, round == 0 ? cv::GC_INIT_WITH_RECT : cv::GC_EVAL);
            report(0.95 * (round + 1) / rounds);
        }
        cv::Mat subject = (labels == cv::GC_FGD) | (labels == cv::GC_PR_FGD);
        // Specks and pinholes go; the pieces much smaller than the largest go.
        const cv::Mat kernel = cv::getStructuringElement(cv::MORPH_ELLIPSE, {3, 3});
        cv::morphologyEx(subject, subject, cv::MORPH_OPEN, kernel);
        cv::morphologyEx(subject, subject, cv::MORPH_CLOSE, kernel);
        cv::Mat pieces, stats, centroids;
        const int count = cv::connectedComponentsWithStats(subject, pieces, stats, centroids, 8);
        int largest = 0;
        for (int i = 1; i < count; ++i)
            largest = std::max(largest, stats.at<int>(i, cv::CC_STAT_AREA));
        if (largest == 0)
            return std::nullopt;
        cv::Mat kept = cv::Mat::zeros(subject.size(), CV_8UC1);
        for (int i = 1; i < count; ++i)
            if (stats.at<int>(i, cv::CC_STAT_AREA) * 10 >= largest)
                kept.setTo(255, pieces == i);

        const double area = cv::countNonZero(kept);
        if (area < leastShare * double(kept.total()) || area > mostShare * double(middle.area()))
            return std::nullopt;
        cv::Mat lab;
        cv::cvtColor(bgr, lab, cv::COLOR_BGR2Lab);
        cv::Mat rest;
        cv::bitwise_not(kept, rest);
        const cv::Scalar inside = cv::mean(lab, kept), outside = cv::mean(lab, rest);
        const double contrast = std::sqrt(std::pow(inside[0] - outside[0], 2) + std::pow(inside[1] - outside[1], 2)
                                          + std::pow(inside[2] - outside[2], 2));
        if (contrast < leastContrast)
            return std::nullopt;

        cv::Mat whole;
        cv::resize(kept, whole, cv::Size(image.width(), image.height()), 0, 0, cv::INTER_LINEAR);
        QImage out(image.width(), image.height(), QImage::Format_Grayscale8);
        for (int y = 0; y < out.height(); ++y)
            std::copy_n(whole.ptr<uchar>(y), out.width(), out.scanLine(y));
        report(1);
        return out;
    } catch (const cv::Exception &error) {
        qCWarning(lcVision) << "the subject cannot be found:" << error.what();
        return std::nullopt;
    }
}

} // namespace backends::subjectmask
