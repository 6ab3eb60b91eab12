/*
 * Hooks into Qt's message logging and keeps the newest warning or critical message, so that it can
 * be shown as a short note. One mutex-guarded record is shared by the whole process: the handler
 * overwrites it, clear() empties it and last() shapes a copy. listen() has to run first, or
 * nothing is recorded.
 */
#include "dropchild/failurereason.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <mutex>

namespace FailureReason {

namespace {

constexpr qsizetype longest = 160;

struct Heard {
    std::mutex lock;
    std::optional<QString> last;
    QtMessageHandler next = nullptr;
};

Heard &heard()
{
    static Heard state;
    return state;
}

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    Heard &h = heard();
    if (type == QtWarningMsg || type == QtCriticalMsg) {
        const std::lock_guard guard(h.lock);
        h.last = message;
    }
    // Passes on messages of every type, outside the lock, so that the earlier handler still prints
    // them.
    if (h.next)
        h.next(type, context, message);
}

} // namespace

void listen()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Off by default everywhere else; here the ring keeps the child's standard error and logs it.
        QLoggingCategory::setFilterRules(QStringLiteral("ondrel.*=false\nondrel.*.warning=true"));
        heard().next = qInstallMessageHandler(handle);
    });
}

void clear()
{
    const std::lock_guard guard(heard().lock);
    heard().last.reset();
}

std::optional<QString> last(const QString &file)
{
    std::optional<QString> text;
    {
        const std::lock_guard guard(heard().lock);
        text = heard().last;
    }
    if (!text)
        return std::nullopt;
    QString line = *text;
    line.remove(QLatin1Char('"'));
    // Replacing an empty string would insert the name between all characters.
    if (!file.isEmpty())
        line.replace(file, QFileInfo(file).fileName());
    line = line.simplified();
    if (line.isEmpty())
        return std::nullopt;
    // 159 characters and the ellipsis make exactly 160.
    if (line.size() > longest)
        line = line.left(longest - 1) + QChar(0x2026);
    return line;
}

} // namespace FailureReason
