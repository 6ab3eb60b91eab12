#include "drop/dropaction.h"

#include <QIcon>
#include <QUrl>

#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/colorpaths.h"
#include "ring/ringitems.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// The group's tinted plate and symbol, with the icon of the first dragged file in its corner; a new
// picture on every call.
QIcon DropAction::icon(Group group, bool dark, const QList<QUrl> &files)
{
    const bool convert = group == DropAction::Group::convert;
    const quint32 tint = convert ? 0x2A78D6 : 0x6250D6;
    QIcon fileIcon;
    if (!files.isEmpty())
        if (auto *workspace = platform::serviceIfInstalled<platform::Workspace>())
            fileIcon = workspace->iconForFile(files.first().toLocalFile());

    const QImage image = RingItems::bitmapIcon([&](QPainter &painter, const QRectF &area) {
        QPainterPath plate;
        plate.addRoundedRect(area.adjusted(12, 12, -12, -12), 23, 23);
        ColorPaths::fill(painter, plate, ColorPaths::colorFromHex(tint, dark ? 0.9 : 1.0));
        ColorPaths::stroke(painter, plate, QColor::fromRgbF(1, 1, 1, dark ? 0.25f : 0.4f), 1);
        QFont font;
        font.setPixelSize(54);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Two arrows for converting, a star of tools for the other actions.
        painter.drawText(area.adjusted(12, 8, -12, -16), Qt::AlignCenter,
                         convert ? QStringLiteral("\u21C4") : QStringLiteral("\u2726"));
        if (!fileIcon.isNull())
            fileIcon.paint(&painter, QRect(74, 74, 44, 44));
    });
    return QIcon(QPixmap::fromImage(image));
}

