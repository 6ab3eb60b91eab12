#include "ring/dropactiongroups.h"

#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/workspace.h"
#include "ring/colorpaths.h"
#include "ring/localization.h"
#include "ring/ringitems.h"
#include "ring/settings.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QUrl>

QString title(DropActionGroup group)
{
    switch (group) {
    case DropActionGroup::convert: return L("Convert");
    case DropActionGroup::tools: return L("Actions");
    }
    return {};
}

QIcon icon(DropActionGroup group, bool dark, const QList<QUrl> &files)
{
    const bool convert = group == DropActionGroup::convert;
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

namespace DropResultsFolder {

QString path()
{
    return platform::paths::downloads() + QStringLiteral("/Ondrel");
}

bool onRing()
{
    // A missing or unknown value means the results folder, so only an explicit "beside" hides it.
    return Settings::dropResults() != DropResults::beside && Settings::dropFolderOnRing() && QFileInfo::exists(path());
}

} // namespace DropResultsFolder
