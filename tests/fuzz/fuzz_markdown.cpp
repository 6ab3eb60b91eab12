// The Markdown reader on any text: a whole document always comes out, and no link it writes can end its
// address early or run script.
#include "convert/markdown.h"

#include "fuzzsupport.h"

#include <QRegularExpression>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(fuzz::bytes(data, size));
    const QString html = Markdown::html(text);
    FUZZ_CHECK(html.startsWith(QLatin1String("<html><head><meta charset=\"utf-8\">")));
    FUZZ_CHECK(html.endsWith(QLatin1String("\n</body></html>")));

    // Every address is one attribute value that starts with no script scheme.
    static const QRegularExpression link(QStringLiteral("<a href=\"([^\"]*)\">"));
    for (const QRegularExpressionMatch &m : link.globalMatch(html)) {
        QString scheme;
        for (QChar c : m.captured(1)) {
            if (c.unicode() > 0x20)
                scheme += c.toLower();
        }
        FUZZ_CHECK(!scheme.startsWith(QLatin1String("javascript:")));
    }
    // Markup comes only from the rules: the text's own angle brackets are escaped.
    const QString inlined = Markdown::inlineHtml(text);
    static const QRegularExpression tag(QStringLiteral("<(/?)([a-z]+)"));
    for (const QRegularExpressionMatch &m : tag.globalMatch(inlined)) {
        const QString name = m.captured(2);
        FUZZ_CHECK(name == QLatin1String("code") || name == QLatin1String("a") || name == QLatin1String("b")
                   || name == QLatin1String("i"));
    }
    return 0;
}
