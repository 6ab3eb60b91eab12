#include "platform/loginitem.h"

#include "platform/logging.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace platform::LoginItem {

namespace {

// The Exec key takes an argument quoted in double quotes, with ", `, $ and \ escaped by a backslash and %
// doubled. The whole value is then a string value of the entry, which escapes each backslash once more and
// writes a line break, a carriage return or a tab as \n, \r or \t, so that no character of the path can
// end the line and start a key of its own.
QString execArgument(const QString &program)
{
    QString quoted;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    QString value;
    for (const QChar c : std::as_const(quoted)) {
        switch (c.unicode()) {
        case '\\': value += QLatin1String("\\\\"); break;
        case '\n': value += QLatin1String("\\n"); break;
        case '\r': value += QLatin1String("\\r"); break;
        case '\t': value += QLatin1String("\\t"); break;
        default: value += c;
        }
    }
    return value;
}

} // namespace

QString path()
{
    return paths::autostart() + QLatin1Char('/') + QLatin1String(paths::bundleIdentifier) + QLatin1String(".desktop");
}

bool isEnabled()
{
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if ((key == QLatin1String("Hidden") && value == QLatin1String("true"))
            || (key == QLatin1String("X-GNOME-Autostart-enabled") && value == QLatin1String("false")))
            return false;
    }
    return true;
}

QString entryText(const QString &program)
{
    return QStringLiteral("[Desktop Entry]\nType=Application\nName=Ondrel\nExec=%1\nIcon=%2\nX-GNOME-Autostart-enabled=true\n")
        .arg(execArgument(program), QLatin1String(paths::bundleIdentifier));
}

std::optional<QString> setEnabled(bool enabled, const QString &program)
{
    const QString file = path();
    if (!enabled) {
        if (QFile::exists(file) && !QFile::remove(file)) {
            qCWarning(lcPlatform) << "could not remove the autostart entry" << file;
            return QStringLiteral("Couldn’t remove %1.").arg(file);
        }
        return std::nullopt;
    }
    if (!QDir().mkpath(paths::autostart())) {
        qCWarning(lcPlatform) << "could not make the autostart folder" << paths::autostart();
        return QStringLiteral("Couldn’t make the folder %1.").arg(paths::autostart());
    }
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(entryText(program).toUtf8()) < 0 || !out.commit()) {
        qCWarning(lcPlatform) << "could not write the autostart entry" << file << out.errorString();
        return QStringLiteral("Couldn’t write %1: %2").arg(file, out.errorString());
    }
    return std::nullopt;
}

} // namespace platform::LoginItem
