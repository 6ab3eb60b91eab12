#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Lets one test executable hold several QtTest classes: each class registers itself with
// ONDREL_TEST(ClassName) in its .cpp, and the shared main() runs them all (or those named on the command
// line: `tests_ring SettingsTest MigrationTest`).
namespace ondrel::test {
bool registerTest(const char *name, std::function<std::unique_ptr<QObject>()> factory);
}

#define ONDREL_TEST(Class)                                                                                  \
    static const bool ondrel_registered_##Class =                                                           \
        ::ondrel::test::registerTest(#Class, [] { return std::unique_ptr<QObject>(new Class); });
