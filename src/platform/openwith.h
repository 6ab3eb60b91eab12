#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace platform {

// Opening files with an app the user picks: the apps that open a file's type, and starting one of them
// with files. Main thread only.
class OpenWith {
public:
    struct App {
        QString entryPath; // the app's desktop entry
        QString name;      // its Name
        QString iconName;  // its Icon: a theme name or an absolute path; empty when none
        bool operator==(const App &) const = default;
    };
    virtual ~OpenWith() = default;
    // The apps for the file's type and the types it derives from: each type's default app first, then the
    // apps whose entries name the type; every app once. Empty when none (or the file cannot be typed).
    virtual QList<App> appsFor(const QString &filePath) = 0;
    // Starts the app with the files, its Exec line expanded into an argument vector (never a shell): once
    // with every file for an app that takes lists, else once per file. False when the entry cannot be read
    // or its program cannot be started.
    [[nodiscard]] virtual bool open(const QList<QUrl> &files, const QString &entryPath) = 0;
};

} // namespace platform
