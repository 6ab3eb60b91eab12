// The icon-candidate finder on any page text: every candidate is a web address, tried once.
#include "platform/httpsession.h"
#include "ring/iconcandidates.h"

#include "fuzzsupport.h"

#include <QSet>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QUrl base(QStringLiteral("https://example.org/dir/page.html"));
    const QList<IconCandidate> declared = RingItems::declaredIcons(QString::fromUtf8(fuzz::bytes(data, size)), base);
    const QList<IconCandidate> tried = RingItems::candidatesToTry(declared, base);
    QSet<QUrl> seen;
    for (const IconCandidate &candidate : tried) {
        FUZZ_CHECK(!seen.contains(candidate.url));
        seen.insert(candidate.url);
    }
    return 0;
}
