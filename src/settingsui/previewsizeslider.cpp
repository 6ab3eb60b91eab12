/*
 * A slider that counts in steps is tied to a width in points and a painted sample of it. A user's
 * change runs from the slider to m_width, the sample and then widthEdited. setWidth() goes the
 * other way with the slider's signals blocked, so loading a stored width is not reported as an
 * edit.
 */
#include "settingsui/previewsizeslider.h"

#include "ring/localization.h"
#include "settingsui/formparts.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

// The row under the slider: a small bar for the ring's side, the box, and the width in words.
class PreviewSizeSlider::Sample final : public QWidget {
public:
    // The row height is 49.6, rounded up to 50 so that the largest box is not cut off.
    explicit Sample(QWidget *parent) : QWidget(parent) { setFixedHeight(int(std::ceil(rowHeight))); }
    double width = minimum;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double mid = height() / 2.0;
        QColor secondary = palette().color(QPalette::PlaceholderText);
        QColor bar = secondary;
        bar.setAlphaF(0.25f);
        p.setPen(Qt::NoPen);
        p.setBrush(bar);
        p.drawRoundedRect(QRectF(0, mid - 3, 35, 6), 2, 2);

        const QSizeF box = boxSize(width);
        // The box grows to the right from 45 and stays centred vertically. At 640 it is 80 wide
        // and ends at 125, so the text starts at 135; a smaller width draws the text closer.
        const QRectF boxRect(45, mid - box.height() / 2, box.width(), box.height());
        QColor accent = palette().color(QPalette::Highlight);
        QColor fill = accent;
        fill.setAlphaF(0.22f);
        QColor stroke = accent;
        stroke.setAlphaF(0.7f);
        p.setBrush(fill);
        p.setPen(QPen(stroke, 1));
        p.drawRoundedRect(boxRect, 3, 3);

        QFont font = p.font();
        font.setPointSizeF(font.pointSizeF() * callout);
        p.setFont(font);
        p.setPen(secondary);
        p.drawText(QRectF(boxRect.right() + 10, 0, 200, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   widthText(width));
    }
};

QSizeF PreviewSizeSlider::boxSize(double width)
{
    return {width * 0.125, width * 0.125 * 0.62};
}

QString PreviewSizeSlider::widthText(double width)
{
    return L(QStringLiteral("%@ pt wide"), qint64(width));
}

int PreviewSizeSlider::sliderValue(double width)
{
    const double clamped = std::clamp(width, double(minimum), double(maximum));
    // Steps are counted from the minimum, and halves round up: 333 is 2.65 steps above 280 and
    // becomes 340, while 290 is exactly half a step and becomes 300.
    return minimum + int(std::lround((clamped - minimum) / step)) * step;
}

PreviewSizeSlider::PreviewSizeSlider(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *row = new QHBoxLayout;
    auto *label = new QLabel(L(QStringLiteral("Preview size")), this);
    m_slider = new QSlider(Qt::Horizontal, this);
    // The slider runs from 14 to 32, one unit per step, so it cannot stop between two widths.
    m_slider->setRange(minimum / step, maximum / step);
    m_slider->setPageStep(1);
    m_slider->setFixedWidth(180);
    row->addWidget(label);
    row->addStretch();
    row->addWidget(secondaryText(L(QStringLiteral("Small")), this));
    row->addWidget(m_slider);
    row->addWidget(secondaryText(L(QStringLiteral("Large")), this));
    column->addLayout(row);

    m_sample = new Sample(this);
    column->addWidget(m_sample);

    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        const double width = value * step;
        // Exact comparison works because both sides are whole multiples of 20, which a double
        // holds exactly.
        if (width == m_width)
            return;
        m_width = width;
        m_sample->width = width;
        m_sample->update();
        emit widthEdited(width);
    });
    // Has to follow the creation of the slider and the sample, as setWidth() uses both.
    setWidth(minimum);
}

void PreviewSizeSlider::setWidth(double width)
{
    m_width = sliderValue(width);
    m_sample->width = m_width;
    // With signals blocked the valueChanged handler does not run, which is why m_width and the
    // sample are set directly here.
    const QSignalBlocker block(m_slider);
    m_slider->setValue(int(m_width) / step);
    m_sample->update();
}
