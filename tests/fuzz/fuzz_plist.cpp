// The property-list reader on any bytes, and the writer on what the reader gives and on any text: what
// the writer writes, the reader reads back, and writing that again gives the same document.
#include "platform/plist.h"

#include "fuzzsupport.h"

#include <QDateTime>
#include <QVariantMap>

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    if (const std::optional<QVariant> value = platform::plist::read(input)) {
        const QByteArray written = platform::plist::write(*value);
        const std::optional<QVariant> again = platform::plist::read(written);
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(platform::plist::write(*again) == written);
    }

    // The same bytes as UTF-16 text (lone surrogates and controls included) and as a date.
    QString text(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(text.data(), data, (size / 2) * 2);
    qint64 seconds = 0;
    std::memcpy(&seconds, data, std::min(size, sizeof seconds));
    const QVariantMap tree{{text, text},
                           {QStringLiteral("list"), QVariantList{text, QDateTime::fromSecsSinceEpoch(seconds % (qint64(1) << 40))}}};
    FUZZ_CHECK(platform::plist::read(platform::plist::write(tree)).has_value());
    return 0;
}
