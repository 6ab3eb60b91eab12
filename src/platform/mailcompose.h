#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace platform {

// Hands files to the user's mail program as the attachments of a new message: xdg-email with one
// "--attach" per file, started detached (no shell). Whether the message is ever sent is the mail program's
// business: only the start can be known.
enum class MailCompose { launched, unavailable, failed };

// `start` starts a program detached with its arguments and says whether it started; `find` gives a
// program's path, empty when it is not installed.
struct MailStarter {
    std::function<bool(const QString &program, const QStringList &arguments)> start;
    std::function<QString(const QString &program)> find;
    static MailStarter standard();
};

// Whether the mail program can be handed files at all: xdg-email is installed.
bool canComposeMail(const MailStarter &starter = MailStarter::standard());

// Unavailable without files or without xdg-email; failed when it did not start.
MailCompose composeMail(const QStringList &files, const MailStarter &starter = MailStarter::standard());

} // namespace platform
