#include "app/about.h"
#include "app/commandline.h"
#include "app/executablerole.h"
#include "app/picturetest.h"
#include "app/invocation.h"
#include "app/roles.h"
#include "settingsui/onboardingflow.h"
#include "app/toolmodes.h"
#include "platform/displayreach.h"
#include "platform/logging.h"
#include "platform/preferences.h"
#include "ring/brand.h"

#include <QApplication>

#include <cstdio>

// main only decides what this start is and hands over: the children and the renderers to their own
// executables before any application object, then the one-shot tools, the windows copy, or the ring process.
int main(int argc, char **argv)
{
    platform::applyLoggingDefaults();
    if (const std::optional<int> failed = ExecutableRole::handOver(ExecutableRole::Executable::ring, argc, argv, PictureTest::loads))
        return *failed;
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw.append(QString::fromLocal8Bit(argv[i]));
    platform::setProcessRole(CommandLine::role(raw));

    const Invocation early = ExecutableRole::classify(argc, argv, PictureTest::loads);
    switch (early.mode) {
    case Mode::help:
        std::fputs(qPrintable(CommandLine::usage()), stdout);
        return 0;
    case Mode::version:
        std::printf("Ondrel %s\n", qPrintable(About::version()));
        return 0;
    case Mode::badOption:
        std::fprintf(stderr, "ondrel: unknown option %s\n%s", qPrintable(early.path), qPrintable(CommandLine::usage()));
        return 2;
    case Mode::missingValues:
        std::fprintf(stderr, "ondrel: %s needs %s (see ondrel --help)\n", qPrintable(early.path), qPrintable(early.second));
        return 1;
    default:
        break;
    }
    // The demo's recorder and check show and drive windows; without a display they cannot start.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        if (early.mode == Mode::demoCheck || early.recordDemo) {
            std::fputs("Ondrel needs an X display to record or check the demo (DISPLAY is not set).\n", stderr);
            return 1;
        }
    }
    if (const std::optional<QString> problem = platform::displayProblem()) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        return 1;
    }

    // Qt sees only the program's name: options of ours such as "--style" are not Qt's to take.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondrel"));
    QApplication::setOrganizationDomain(QStringLiteral("ondrel.app"));
    QApplication::setDesktopFileName(QStringLiteral("app.ondrel.Ondrel"));
    QApplication::setApplicationVersion(About::version());
    QApplication::setWindowIcon(Brand::menuBarImage());
    const QStringList &args = raw;

    switch (early.mode) {
    case Mode::windowsCopy:
        return Roles::runWindowsCopy(args);
    case Mode::ringProcess:
        if (early.recordDemo)
            platform::Preferences::standard().set(QString::fromLatin1(OnboardingFlow::doneKey), true);
        return Roles::runRingProcess(args);
    default:
        return ToolModes::run(early, args);
    }
}
