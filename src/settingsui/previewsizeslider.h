#pragma once

#include <QSizeF>
#include <QWidget>

class QLabel;
class QSlider;

// The width of the large column preview: a slider from 280 to 640 points in steps of 20, and below it a
// box at one eighth of the width (0.62 times as tall as wide) with the width in words, in a row whose height
// stays that of the largest box so the page does not jump while sliding.
class PreviewSizeSlider final : public QWidget {
    Q_OBJECT
public:
    static constexpr int minimum = 280;
    static constexpr int maximum = 640;
    static constexpr int step = 20;
    // The row's height: the box's height at the largest width.
    static constexpr double rowHeight = maximum * 0.125 * 0.62;

    // The box for a width: width × 0.125 by width × 0.125 × 0.62.
    static QSizeF boxSize(double width);
    // "640 pt wide": the width truncated to a whole number.
    static QString widthText(double width);
    // A stored width as the slider takes it: clamped and put on the nearest step.
    static int sliderValue(double width);

    explicit PreviewSizeSlider(QWidget *parent = nullptr);

    double width() const { return m_width; }
    void setWidth(double width);

signals:
    void widthEdited(double width);

private:
    class Sample;
    double m_width = minimum;
    QSlider *m_slider = nullptr;
    Sample *m_sample = nullptr;
};
