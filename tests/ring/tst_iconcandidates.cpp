/*
 * Pins down how a site's icon links become an ordered list of downloads and how its tile gets a
 * file name, working on strings and URLs alone, with no server involved. Page text goes through
 * declaredIcons, which yields URLs with sizes in page order; candidatesToTry then sorts such a
 * list and adds the conventional touch icon. iconFile is tested apart from them, since it needs
 * just the address. The functions ending in _data fill rows that the test of the same name reads
 * back by column name, so both must agree on names and types.
 */
#include "ring/iconcandidates.h"
#include "ring/websiteicons.h"

#include "testrunner.h"

#include <QTest>

using Candidates = QList<IconCandidate>;
Q_DECLARE_METATYPE(Candidates)

namespace {
IconCandidate at(const char *url, qint64 size)
{
    return {QUrl(QString::fromLatin1(url)), size};
}
} // namespace

class IconCandidatesTest final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void declaredIcons_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<Candidates>("expected");

        // With several sizes the largest counts, so "32x32 64x64" gives 64. A touch icon that
        // states no size is taken as 180.
        QTest::newRow("sizes, touch icon without sizes, several sizes")
            << R"(<link rel="icon" sizes="16x16" href="/a.png"><link rel="apple-touch-icon" href="/b.png">)"
               R"(<link rel="icon" sizes="32x32 64x64" href="/c.png">)"
            << Candidates{at("http://site.example/a.png", 16), at("http://site.example/b.png", 180),
                          at("http://site.example/c.png", 64)};
        QTest::newRow("mask, svg in capitals and inline data give nothing")
            << R"(<link rel="mask-icon" href="/m.png"><link rel="icon" href="/logo.SVG">)"
               R"(<link rel="icon" href="data:image/png;base64,AAAA">)"
            << Candidates{};
        QTest::newRow("no rel, no icon in rel, no href")
            << R"(<link href="/a.png"><link rel="stylesheet" href="/s.css"><link rel="icon">)" << Candidates{};
        QTest::newRow("sizes any or unreadable: assumed size by kind")
            << R"(<link rel="icon" sizes="any" href="a.png"><link rel="apple-touch-icon" sizes="" href="b.png">)"
               R"(<link rel="shortcut icon" sizes="x48 big" href="c.ico">)"
            << Candidates{at("http://site.example/dir/a.png", 32), at("http://site.example/dir/b.png", 180),
                          at("http://site.example/dir/c.ico", 48)};
        // Either quote character ends a value, whichever one opened it: HREF='/x.png" still gives
        // /x.png. The capital X in 96X96 separates the numbers as well.
        QTest::newRow("case, mixed quotes, attributes in any order")
            << R"(<LINK HREF='/x.png" SIZES="96X96' REL="Icon">)"
            << Candidates{at("http://site.example/x.png", 96)};
        // An unquoted rel=icon is not recognised, so "wrong" is absent from the expected list.
        // "../up.png" climbs out of /dir/ to /up.png, and "//cdn.example/i.png" takes the page's
        // http scheme.
        QTest::newRow("relative, scheme-relative and absolute references")
            << R"(<link rel=icon href="wrong"><link rel="icon" href="../up.png"><link rel="icon" href="//cdn.example/i.png">)"
               R"(<link rel="icon" href="https://other.example/o.png">)"
            << Candidates{at("http://site.example/up.png", 32), at("http://cdn.example/i.png", 32),
                          at("https://other.example/o.png", 32)};
    }
    void declaredIcons()
    {
        QFETCH(QString, page);
        QFETCH(Candidates, expected);
        // The base is the page's URL after redirects, so relative references resolve there.
        QCOMPARE(RingItems::declaredIcons(page, QUrl(QStringLiteral("http://site.example/dir/page.html"))), expected);
    }

    void triedLargestFirstEachUrlOnce()
    {
        const QUrl site(QStringLiteral("https://www.site.example/deep/path"));
        // Repeats 16.png and holds two icons of 180, to show that a URL is kept once and that the
        // sort is stable: five declared entries plus the fallback come down to four.
        const Candidates declared{at("https://cdn.example/16.png", 16), at("https://www.site.example/apple-touch-icon.png", 180),
                                  at("https://cdn.example/64.png", 64), at("https://cdn.example/big.png", 180),
                                  at("https://cdn.example/16.png", 16)};
        // The fallback resolves against the site (not a page it redirected to) and, being equal to the
        // declared touch icon, is dropped; equal sizes keep page order.
        QCOMPARE(RingItems::candidatesToTry(declared, site),
                 (Candidates{at("https://www.site.example/apple-touch-icon.png", 180), at("https://cdn.example/big.png", 180),
                             at("https://cdn.example/64.png", 64), at("https://cdn.example/16.png", 16)}));
        // A page that declares nothing still leaves the fallback to try, so the list is not empty.
        QCOMPARE(RingItems::candidatesToTry({}, site),
                 (Candidates{at("https://www.site.example/apple-touch-icon.png", 180)}));
    }

    void iconFileNames_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("host") << "https://www.Example.com:8443/a?b" << "www.example.com.png";
        // This address parses without a host, so a fixed name stands in for it.
        QTest::newRow("no host") << "https:nothing" << "site.png";
        QTest::newRow("characters outside the set") << "http://my_site.example/" << "my-site.example.png";
        // The host is ::1 without its brackets; each colon becomes a hyphen, and the port is
        // dropped.
        QTest::newRow("address literal") << "http://[::1]:80/" << "--1.png";
        QTest::newRow("international host in its ASCII form") << "https://b\u00fccher.example/" << "xn--bcher-kva.example.png";
    }
    void iconFileNames()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(RingItems::iconFile(QUrl(url)), name);
    }
};

ONDREL_TEST(IconCandidatesTest)
#include "tst_iconcandidates.moc"
