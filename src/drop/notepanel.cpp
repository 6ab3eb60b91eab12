/*
 * Puts one note on screen as a rounded window that paints itself. The way in is present: it wraps
 * and places the text, picks the button or the spinner, moves and masks the window and then shows
 * it, and it can be called again with new content. Between those calls paintEvent works from the
 * m_working flag that present left and the step that the spinner's timer advances. Clicks and
 * pointer moves go out through the callbacks in m_events; a click does not hide the panel by
 * itself.
 */
#include "drop/notepanel.h"

#include "platform/screengeometry.h"
#include "ring/brand.h"
#include "ring/localization.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextLayout>

#include <cmath>

namespace {

// Shared by fitted, which wraps at this width, and labelSize, which caps its answer at it; the two
// must agree or text is cut off.
constexpr double labelWidth = 288;
// Used for the window mask and for the painted background, so that both outlines follow the same
// curve.
constexpr double corner = 14;

} // namespace

// The round close button: a filled circle with a cross cut out of it.
class NotePanel::Button final : public QAbstractButton {
public:
    Button(QWidget *parent, bool dark) : QAbstractButton(parent), m_dark(dark)
    {
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::ArrowCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        QPainterPath circle;
        circle.addEllipse(r);
        QPainterPath cross;
        const QPointF c = r.center();
        // At the 18 pixels that present gives the button, r is 15 wide and d is 3, so the cross
        // reaches 3 pixels each way from the centre.
        const double d = r.width() * 0.2;
        QPainterPathStroker stroker;
        stroker.setWidth(1.8);
        stroker.setCapStyle(Qt::RoundCap);
        QPainterPath lines;
        lines.moveTo(c + QPointF(-d, -d));
        lines.lineTo(c + QPointF(d, d));
        lines.moveTo(c + QPointF(d, -d));
        lines.lineTo(c + QPointF(-d, d));
        // Subtracting the stroked cross leaves a real hole, so the panel's background shows
        // through in either colour scheme. A pressed button is painted more opaque.
        p.fillPath(circle.subtracted(stroker.createStroke(lines)),
                   m_dark ? QColor(255, 255, 255, isDown() ? 200 : 140) : QColor(0, 0, 0, isDown() ? 170 : 110));
    }

private:
    bool m_dark;
};

NotePanel::NotePanel(ResultNote::Events events, bool dark)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                           | Qt::X11BypassWindowManagerHint),
      m_events(std::move(events)), m_dark(dark)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11NetWmWindowTypeNotification);
    // Keeps the note out of the windows whose closing makes Qt end the program.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    setWindowTitle(QStringLiteral("Ondrel"));

    m_label = new QLabel(this);
    m_label->setFont(labelFont());
    // Text that looks like markup is shown as written.
    m_label->setTextFormat(Qt::PlainText);
    // The line breaks come from fitted; wrapping again here could give more lines than labelSize
    // counted.
    m_label->setWordWrap(false);
    QPalette text = m_label->palette();
    text.setColor(QPalette::WindowText, dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1D, 0x1D, 0x1F));
    m_label->setPalette(text);

    m_show = new QPushButton(L(QStringLiteral("Show")), this);
    m_show->setFocusPolicy(Qt::NoFocus);
    connect(m_show, &QPushButton::clicked, this, [this] {
        if (m_events.show)
            m_events.show();
    });
    m_close = new Button(this, dark);
    m_close->setToolTip(L(QStringLiteral("Close")));
    m_close->hide();
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_events.close)
            m_events.close();
    });
    // Twelve steps of 80 ms make one turn in 960 ms.
    m_spin.setInterval(80);
    connect(&m_spin, &QTimer::timeout, this, [this] {
        m_spinStep = (m_spinStep + 1) % 12;
        update();
    });
}

// The label and buttons are children of this widget, so Qt deletes them with it.
NotePanel::~NotePanel() = default;

QFont NotePanel::labelFont()
{
    QFont font;
    font.setPixelSize(13);
    font.setWeight(QFont::DemiBold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

QString NotePanel::fitted(const QString &text, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    bool more = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(labelWidth);
        // A third line is asked for only to learn whether text is left over; it is never added to
        // the result.
        if (lines.size() == 2) {
            more = true;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (more && !lines.isEmpty()) {
        const QFontMetricsF metrics(font);
        lines.last() = metrics.elidedText(lines.last() + QStringLiteral(" …………"), Qt::ElideRight, labelWidth);
    }
    return lines.join(QLatin1Char('\n'));
}

// Measures the text after fitted has wrapped it, in the label's own font, so the size matches what
// present shows.
geo::Size NotePanel::labelSize(const QString &text)
{
    const QFontMetricsF metrics(labelFont());
    const QStringList lines = fitted(text, labelFont()).split(QLatin1Char('\n'));
    double width = 0;
    for (const QString &line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Rounded up so that no part of a glyph is lost: a widest line of 120.3 with two lines of 16.5
    // gives 121 by 33.
    return {std::ceil(std::min(width, labelWidth)), std::ceil(metrics.lineSpacing() * double(lines.size()))};
}

void NotePanel::present(const ResultNote::Content &content, const geo::Rect &frame)
{
    const int w = int(frame.width());
    const int h = int(frame.height());
    const geo::Size label = labelSize(content.text);
    m_working = content.working;
    m_label->setText(fitted(content.text, labelFont()));
    // Starts at 50, clear of the icon that paintEvent draws from 12 to 40. The extra pixel of
    // width is slack against rounding.
    m_label->setGeometry(50, int((h - label.height) / 2), int(label.width) + 1, int(label.height));
    m_show->setVisible(!content.working && !content.files.isEmpty());
    // In a panel 400 wide the button runs from 326 to 388, which leaves a margin of 12 on the
    // right.
    m_show->setGeometry(w - 74, (h - 30) / 2, 62, 30);
    m_close->setGeometry(3, 3, 18, 18);
    m_close->setToolTip(content.working && content.cancellable ? L(QStringLiteral("Cancel")) : L(QStringLiteral("Close")));
    if (m_working)
        m_spin.start();
    else
        m_spin.stop();
    // The system's y runs up from the primary screen's bottom; the window's runs down from its top.
    const int top = int(std::lround(platform::screens::primaryBottom() - frame.maxY()));
    // With the primary bottom at 1080 and a frame whose maxY is 1060, top is 20.
    setGeometry(int(std::lround(frame.minX())), top, w, h);
    // Built after setGeometry because it takes the window's new size. Pixels left at color0 are
    // outside the window, so the corners neither show nor take clicks.
    QBitmap mask(size());
    mask.fill(Qt::color0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setBrush(Qt::color1);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(rect()), corner, corner);
    }
    setMask(mask);
    if (!isVisible())
        show();
    raise();
    update();
}

// Only hides the window and stops the timer; the widget stays alive and present can show it again.
void NotePanel::close()
{
    m_spin.stop();
    hide();
}

void NotePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_dark ? QColor(255, 255, 255, 40) : QColor(0, 0, 0, 30), 1));
    p.setBrush(m_dark ? QColor(0x2C, 0x2C, 0x2E) : QColor(0xF6, 0xF6, 0xF6));
    p.drawRoundedRect(r, corner, corner);
    const QIcon icon = Brand::menuBarImage();
    const int h = height();
    const QRect iconBox(12, (h - 28) / 2, 28, 28);
    // Asked for at twice the size of the box, so the mark stays sharp on dense screens.
    QImage picture = icon.pixmap(QSize(56, 56), 1.0).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        // The mark is a template drawn in black: it takes the text's colour.
        QPainter tint(&picture);
        // SourceIn keeps the picture's alpha and replaces its colour, so the shape and its smooth
        // edges survive the tint.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(picture.rect(), m_dark ? QColor(0xF2, 0xF2, 0xF2) : QColor(0x1D, 0x1D, 0x1F));
    }
    p.drawImage(iconBox, picture);
    if (m_working) {
        // Twelve spokes, the brightest turning clockwise.
        const QPointF c(width() - 30 + 8, h / 2.0);
        for (int i = 0; i < 12; ++i) {
            // Angle 0 points up and grows clockwise, because x uses the sine and y the negated
            // cosine: spoke 3 is at 90 degrees and points right.
            const double angle = (i * 30.0) * M_PI / 180.0;
            // Steps since this spoke was the brightest. At step 3, spoke 3 has age 0 and alpha
            // 0.9, spoke 2 has age 1 and 0.835, and spoke 4 has age 11 and 0.185. Adding 12 keeps
            // the remainder from going negative.
            const int age = (m_spinStep - i + 12) % 12;
            QColor spoke = m_dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
            spoke.setAlphaF(float(0.9 - age * 0.065));
            p.setPen(QPen(spoke, 1.6, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(c + QPointF(std::sin(angle) * 3.5, -std::cos(angle) * 3.5),
                       c + QPointF(std::sin(angle) * 7, -std::cos(angle) * 7));
        }
    }
}

// Moving on to a child such as the close button does not count as leaving the panel, so the button
// does not vanish under the pointer.
void NotePanel::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_close->show();
    if (m_events.hover)
        m_events.hover(true);
}

void NotePanel::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_close->hide();
    if (m_events.hover)
        m_events.hover(false);
}
