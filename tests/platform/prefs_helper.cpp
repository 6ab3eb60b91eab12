// A second process for the preferences tests:
//   prefs_helper increment <domain> <key> <count>   adds 1 to an integer <count> times, each a locked edit
//   prefs_helper set <domain> <key> <text>          stores a text; exit status 1 when the edit failed
#include "platform/preferences.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 5)
        return 2;
    platform::Preferences &prefs = platform::Preferences::domain(args[2]);
    const QString key = args[3];
    if (args[1] == QLatin1String("increment")) {
        const int count = args[4].toInt();
        for (int i = 0; i < count; ++i)
            prefs.edit([&](QVariantMap &values) { values[key] = values.value(key).toLongLong() + 1; });
        return 0;
    }
    if (args[1] == QLatin1String("set")) {
        return prefs.edit([&](QVariantMap &values) { values.insert(key, args[4]); }) ? 0 : 1;
    }
    return 2;
}
