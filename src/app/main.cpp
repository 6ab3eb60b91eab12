#include "app/commandline.h"
#include "app/services.h"
#include "app/snapshot.h"
#include "platform/logging.h"

#include <QApplication>

int main(int argc, char **argv)
{
    platform::applyLoggingDefaults();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondrel"));
    QApplication::setOrganizationDomain(QStringLiteral("ondrel.app"));
    const QStringList args = QApplication::arguments();
    platform::setProcessRole(CommandLine::role(args));

    if (const auto snapshot = CommandLine::snapshot(args)) {
        installPlatformServices();
        Snapshot::render(snapshot->path, snapshot->expanding, snapshot->desktops, snapshot->layout);
        return 0;
    }
    return 0;
}
