// The desktop-entry parser on any bytes, and the Exec splitter on the parsed entry and on any text.
#include "platform/desktopentries.h"

#include "fuzzsupport.h"

#include <QUrl>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    namespace entry = platform::desktopentry;
    const QByteArray input = fuzz::bytes(data, size);
    const QList<QUrl> targets{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.txt")), QUrl(QStringLiteral("https://example.org/?q=%25f"))};
    if (const std::optional<platform::DesktopEntry> parsed = entry::parse(input, QStringLiteral("de_DE"))) {
        if (const auto argv = entry::expandExec(*parsed, targets))
            FUZZ_CHECK(!argv->isEmpty());
    }
    platform::DesktopEntry raw;
    raw.exec = QString::fromUtf8(input);
    raw.iconName = QStringLiteral("icon");
    raw.name = QStringLiteral("Name");
    if (const auto argv = entry::expandExec(raw, targets))
        FUZZ_CHECK(!argv->isEmpty());
    return 0;
}
