#include "app/about.h"
#include "app/executablerole.h"
#include "app/picturetest.h"
#include "app/rendermodes.h"
#include "platform/displayreach.h"
#include "platform/logging.h"
#include "ring/brand.h"

#include <QApplication>

#include <cstdio>

// "ondrel-render": the renderers and the demo's editor. A start meant for another executable becomes it.
int main(int argc, char **argv)
{
    platform::applyLoggingDefaults();
    if (const std::optional<int> failed = ExecutableRole::handOver(ExecutableRole::Executable::renderer, argc, argv, PictureTest::loads))
        return *failed;
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const Invocation invocation = ExecutableRole::classify(argc, argv, PictureTest::loads);

    // The demo's editor only draws: off screen where there is no display.
    if (invocation.mode == Mode::editDemo && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (const std::optional<QString> problem = platform::displayProblem()) {
        std::fprintf(stderr, "%s\n", qPrintable(*problem));
        return 1;
    }
    // The documentation run photographs our own windows at two pixels per point, their pictures included.
    if (invocation.mode == Mode::docsShots && !qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", "2");

    // Qt sees only the program's name: options of ours such as "--style" are not Qt's to take.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    QApplication::setApplicationName(QStringLiteral("Ondrel"));
    QApplication::setOrganizationDomain(QStringLiteral("ondrel.app"));
    QApplication::setDesktopFileName(QStringLiteral("app.ondrel.Ondrel"));
    QApplication::setApplicationVersion(About::version());
    QApplication::setWindowIcon(Brand::menuBarImage());
    return RenderModes::run(invocation, args);
}
