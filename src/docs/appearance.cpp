#include "docs/appearance.h"

#include "docs/docspaint.h"

#include <QApplication>
#include <QStyle>

namespace DocsAppearance {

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
    QApplication::setPalette(palette(dark));
}

} // namespace DocsAppearance
