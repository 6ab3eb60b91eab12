#include "system/desktops.h"

#include <QCoreApplication>
#include <QLocale>

namespace Desktops {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("Desktops", text);
}
} // namespace

QString Tile::title() const
{
    if (fullScreenApp)
        return fullScreenName.value_or(tr("Full screen"));
    return tr("Desktop %1").arg(number.value_or(int(index + 1)));
}

QString Tile::detail() const
{
    if (fullScreenApp)
        return tr("Full screen");
    if (appNames.isEmpty())
        return tr("No windows");
    return QLocale().createSeparatedList(appNames);
}

} // namespace Desktops
