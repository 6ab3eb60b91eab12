/*
 * Finds xdg-email and starts it with the files, doing both through the MailStarter passed in, so a
 * caller can substitute its own lookup and start.
 */
#include "platform/mailcompose.h"

#include "platform/logging.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace platform {

namespace {

const QString &mailProgram()
{
    static const QString name = QStringLiteral("xdg-email");
    return name;
}

} // namespace

MailStarter MailStarter::standard()
{
    return {[](const QString &program, const QStringList &arguments) { return QProcess::startDetached(program, arguments); },
            [](const QString &program) { return QStandardPaths::findExecutable(program); }};
}

bool canComposeMail(const MailStarter &starter)
{
    return !starter.find(mailProgram()).isEmpty();
}

MailCompose composeMail(const QStringList &files, const MailStarter &starter)
{
    // Checked before the lookup, so an empty list gives unavailable without the warning about
    // xdg-email.
    if (files.isEmpty())
        return MailCompose::unavailable;
    const QString program = starter.find(mailProgram());
    if (program.isEmpty()) {
        qCWarning(lcPlatform) << "no xdg-email to hand files to the mail program";
        return MailCompose::unavailable;
    }
    QStringList arguments;
    // Relative paths are resolved against this process's current directory, so they don't depend
    // on the started program's: "a.pdf" in /home/u becomes "--attach", "/home/u/a.pdf".
    for (const QString &file : files)
        arguments << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    if (!starter.start(program, arguments)) {
        qCWarning(lcPlatform) << "xdg-email did not start";
        return MailCompose::failed;
    }
    return MailCompose::launched;
}

} // namespace platform
