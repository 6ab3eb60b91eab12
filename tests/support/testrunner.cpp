/*
 * Collects test classes as factories by name and runs them in one QApplication, in name order.
 * Each object is built just before its run, and one failure makes the exit code 1.
 */
#include "testrunner.h"

#include "platform/logging.h"

#include <QApplication>
#include <QTest>

#include <map>
#include <string>

namespace {
// A local static, since registration runs during static initialisation, when a global map in this
// file might not exist yet.
std::map<std::string, std::function<std::unique_ptr<QObject>()>> &tests()
{
    static std::map<std::string, std::function<std::unique_ptr<QObject>()>> all;
    return all;
}
} // namespace

bool ondrel::test::registerTest(const char *name, std::function<std::unique_ptr<QObject>()> factory)
{
    tests()[name] = std::move(factory);
    return true;
}

int main(int argc, char **argv)
{
    platform::applyLoggingDefaults();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Ondrel"));

    // Leading arguments that name registered classes select them; the rest goes to QTest.
    QStringList selected;
    QStringList rest{app.arguments().value(0)};
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        // Once one argument goes to QTest, so do the later ones: in "SettingsTest -v2
        // MigrationTest" only SettingsTest selects.
        if (rest.size() == 1 && tests().count(args[i].toStdString()))
            selected << args[i];
        else
            rest << args[i];
    }

    int failures = 0;
    for (const auto &[name, factory] : tests()) {
        if (!selected.isEmpty() && !selected.contains(QString::fromStdString(name)))
            continue;
        std::unique_ptr<QObject> object = factory();
        failures += QTest::qExec(object.get(), rest);
    }
    return failures == 0 ? 0 : 1;
}
