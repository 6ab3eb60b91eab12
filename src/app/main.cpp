#include "app/commandline.h"
#include "app/editmenu.h"
#include "app/invocation.h"
#include "app/roles.h"
#include "settingsui/onboardingflow.h"
#include "app/toolmodes.h"
#include "platform/logging.h"
#include "platform/preferences.h"
#include "ring/brand.h"

#include <QApplication>
#include <QImageReader>

// main only decides what this start is and hands over: the two children before any application object,
// the one-shot tools, the windows copy, or the ring process.
int main(int argc, char **argv)
{
    platform::applyLoggingDefaults();
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    platform::setProcessRole(CommandLine::role(raw));

    const Invocation early = CommandLine::classify(raw);
    if (early.mode == Mode::dropAction || early.mode == Mode::editor)
        return ToolModes::run(early, raw);

    // Qt sees only the program's name: options of ours such as "--style" are not Qt's to take.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondrel"));
    QApplication::setOrganizationDomain(QStringLiteral("ondrel.app"));
    QApplication::setDesktopFileName(QStringLiteral("app.ondrel.Ondrel"));
    QApplication::setWindowIcon(Brand::menuBarImage());
    EditMenu::install();
    const QStringList &args = raw;

    const Invocation invocation = CommandLine::classify(args, [](const QString &path) {
        QImageReader reader(path);
        return reader.canRead();
    });
    switch (invocation.mode) {
    case Mode::windowsCopy:
        return Roles::runWindowsCopy(args);
    case Mode::ringProcess:
        if (invocation.recordDemo)
            platform::Preferences::standard().set(QString::fromLatin1(OnboardingFlow::doneKey), true);
        return Roles::runRingProcess(args);
    default:
        return ToolModes::run(invocation, args);
    }
}
