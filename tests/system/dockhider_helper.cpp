// A second copy for the dock hider's test: `dockhider_helper <owner> <rounds>` asks for the dock to be
// hidden and lets it go <rounds> times, then asks once more and exits, all over the Preferences folder
// that XDG_CONFIG_HOME names.
#include "platform/preferences.h"
#include "system/dockhider.h"
#include "system/gnomedockdomain.h"
#include "system/preferencesdockdomain.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    PreferencesDockDomain dock(platform::Preferences::domain(QStringLiteral("com.apple.dock")));
    DockHider::Environment environment;
    environment.suite = &platform::Preferences::domain(QString::fromLatin1(DockHider::suiteName));
    environment.dock = &dock;
    environment.isRunning = [](const QString &) { return true; };
    const int rounds = args[2].toInt();
    for (int i = 0; i < rounds; ++i) {
        DockHider::want(true, args[1], environment);
        DockHider::want(false, args[1], environment);
    }
    DockHider::want(true, args[1], environment);
    return 0;
}
