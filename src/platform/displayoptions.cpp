#include "platform/displayoptions.h"

#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace platform {

namespace {

QString gtkThemeName()
{
    const QString fromEnvironment = qEnvironmentVariable("GTK_THEME");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    QFile file(paths::configHome() + QStringLiteral("/gtk-3.0/settings.ini"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // A small INI file; only one key matters, so it is read by hand rather than through QSettings, which
    // would treat its values differently from GTK.
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine(4096)).trimmed();
        if (!line.startsWith(QLatin1String("gtk-theme-name")))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return {};
}

} // namespace

bool DesktopDisplayOptions::increaseContrast() const
{
    return gtkThemeName().contains(QLatin1String("HighContrast"), Qt::CaseInsensitive);
}

} // namespace platform
