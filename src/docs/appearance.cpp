#include "docs/appearance.h"

#include "docs/docspaint.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace DocsAppearance {

namespace {

// The Fusion style edges a check box or radio button with its window colour darkened, which on a dark window
// is as dark as the box's inside: an unchecked box does not show. On a dark palette the indicators are drawn
// as if on a window halfway to the text colour, which gives their edge the contrast it has on a light one;
// everything else is the style's own.
class VisibleBoxes final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
        if (!indicator || !button || button->palette.color(QPalette::Window).lightness() >= 128
            || baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        QStyleOptionButton lit = *button;
        const QColor window = button->palette.color(QPalette::Window);
        const QColor text = button->palette.color(QPalette::WindowText);
        lit.palette.setColor(QPalette::Window, QColor::fromRgbF((window.redF() + text.redF()) / 2,
                                                                (window.greenF() + text.greenF()) / 2,
                                                                (window.blueF() + text.blueF()) / 2));
        QProxyStyle::drawPrimitive(element, &lit, painter, widget);
    }
};

} // namespace

QPalette palette(bool dark)
{
    const QColor accent = DocsPaint::named(DocsPaint::Named::accent, dark);
    if (!dark) {
        QPalette p = QApplication::style() ? QApplication::style()->standardPalette() : QPalette();
        p.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
        p.setColor(QPalette::Base, Qt::white);
        p.setColor(QPalette::Highlight, accent);
        p.setColor(QPalette::HighlightedText, Qt::white);
        p.setColor(QPalette::Link, accent);
        return p;
    }
    QPalette p;
    const QColor window(0x2A, 0x2A, 0x2C), base(0x1E, 0x1E, 0x1E), button(0x3A, 0x3A, 0x3C);
    const QColor text(0xE8, 0xE8, 0xEA), dim(0x8E, 0x8E, 0x93);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x28));
    p.setColor(QPalette::ToolTipBase, button);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, dim);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x4A, 0x4A, 0x4C));
    p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x42));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x32));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x1A));
    p.setColor(QPalette::Shadow, Qt::black);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, accent);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, dim);
    return p;
}

void apply(bool dark)
{
    if (!dynamic_cast<VisibleBoxes *>(QApplication::style()))
        QApplication::setStyle(new VisibleBoxes(QStyleFactory::create(QApplication::style()->name())));
    QApplication::setPalette(palette(dark));
}

} // namespace DocsAppearance
