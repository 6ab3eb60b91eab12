/*
 * Checks how comma and tab separated text is parsed, written and converted between files by the
 * functions in Office. Parsing is tested on whole strings and on a TableReader fed in small
 * pieces, which must agree. The writers are compared with exact text, since CSV quotes awkward
 * fields where TSV replaces characters. The conversion tests go through real files in a temporary
 * folder and cover encoding, refusals and input larger than one reading piece.
 */
#include "convert/office.h"
#include "testrunner.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Office::Table;

class TablesTest final : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Gives an empty path if the file can't be opened or the write falls short.
    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile out(m_dir.filePath(name));
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
            return {};
        return out.fileName();
    }

    // The marker keeps a file that can't be opened distinct from an empty one when a comparison
    // fails.
    static QByteArray contents(const QString &path)
    {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

private Q_SLOTS:
    void rows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QChar>("separator");
        QTest::addColumn<Table>("expected");
        QTest::newRow("plain") << "a,b\nc,d" << QChar(',') << Table{{"a", "b"}, {"c", "d"}};
        // The trailing comma does add an empty third field; only the line feed after it adds
        // nothing.
        QTest::newRow("final line feed adds no row") << "a,b,\n" << QChar(',') << Table{{"a", "b", ""}};
        QTest::newRow("empty") << "" << QChar(',') << Table{};
        QTest::newRow("doubled quotes") << "\"say \"\"hi\"\"\",x" << QChar(',') << Table{{"say \"hi\"", "x"}};
        QTest::newRow("quoted separators and lines") << "\"a,b\nc\",d" << QChar(',') << Table{{"a,b\nc", "d"}};
        QTest::newRow("text after closing quote joins") << "\"ab\"cd,e" << QChar(',') << Table{{"abcd", "e"}};
        // A quote opens quoting only at the start of a field, so the comma after this one still
        // separates.
        QTest::newRow("quote inside field is ordinary") << "ab\"c,d" << QChar(',') << Table{{"ab\"c", "d"}};
        QTest::newRow("closing quote at the very end") << "a,\"b\"" << QChar(',') << Table{{"a", "b"}};
        QTest::newRow("unclosed quote runs to the end") << "a,\"b,c\nd" << QChar(',') << Table{{"a", "b,c\nd"}};
        QTest::newRow("crlf") << "a,b\r\nc,d\r\n" << QChar(',') << Table{{"a", "b"}, {"c", "d"}};
        QTest::newRow("crlf inside quotes") << "\"a\r\nb\"" << QChar(',') << Table{{"a\nb"}};
        QTest::newRow("lone cr stays") << "a\rb,c" << QChar(',') << Table{{"a\rb", "c"}};
        QTest::newRow("tsv quotes are ordinary") << "\"a\"\tb\n" << QChar('\t') << Table{{"\"a\"", "b"}};
        QTest::newRow("tsv commas stay") << "a,b\tc" << QChar('\t') << Table{{"a,b", "c"}};
        QTest::newRow("ragged rows") << "a\nb,c,d" << QChar(',') << Table{{"a"}, {"b", "c", "d"}};
    }
    void rows()
    {
        QFETCH(QString, text);
        QFETCH(QChar, separator);
        QFETCH(Table, expected);
        QCOMPARE(Office::rows(text, separator), expected);
    }

    void piecesOfAnySizeReadAlike()
    {
        // Holds a doubled quote, CR LF both inside and outside quotes, a lone CR, and a closing
        // quote as its last character.
        const QString text = "\"a\"\"b\",\"c\r\nd\"\r\ne\rf,g\r\n\"h\"";
        const Table whole = Office::rows(text, u',');
        // At size 1 every pair is split, so the reader has to carry its state from one feed to the
        // next.
        for (int size = 1; size <= 4; ++size) {
            Table table;
            // The callback appends to the table by reference, so the table is declared first and
            // outlives the reader.
            Office::TableReader reader(u',', [&table](QStringList &&row) { table.append(row); });
            for (qsizetype i = 0; i < text.size(); i += size)
                reader.feed(QStringView(text).mid(i, size));
            // No line end follows "h", so the last row is complete only once the reader learns
            // that the input is over.
            reader.finish();
            QCOMPARE(table, whole);
        }
    }

    void writers()
    {
        const Table table{{"plain", "a,b", "say \"hi\"", "two\nlines", "lone\rcr", "tab\there"}, {}};
        // A lone CR gets a field quoted but a tab doesn't, and the row without fields becomes an
        // empty line.
        QCOMPARE(Office::csv(table), QStringLiteral("plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",\"lone\rcr\",tab\there\n\n"));
        // In TSV quotes are ordinary characters and can't protect a field, so tabs and line breaks
        // inside one turn into spaces.
        QCOMPARE(Office::tsv(table), QStringLiteral("plain\ta,b\tsay \"hi\"\ttwo lines\tlone cr\ttab here\n\n"));
        // What the CSV writer wrote reads back as the same table.
        const Table fields{{"a,b", "lone\rcr", "q\"q", "x\ny"}};
        QCOMPARE(Office::rows(Office::csv(fields), u','), fields);
    }

    void convertsBetweenCsvAndTsv()
    {
        const QString csv = file("in.csv", "name,note\n\"Smith, J\",\"tab\there\"\n");
        QVERIFY(Office::convertTable(csv, m_dir.filePath("out.tsv")));
        QCOMPARE(contents(m_dir.filePath("out.tsv")), QByteArray("name\tnote\nSmith, J\ttab here\n"));
        QVERIFY(Office::convertTable(m_dir.filePath("out.tsv"), m_dir.filePath("back.csv")));
        // The comma is quoted again on the way back, but the tab became a space in the TSV and
        // can't be recovered.
        QCOMPARE(contents(m_dir.filePath("back.csv")), QByteArray("name,note\n\"Smith, J\",tab here\n"));
    }

    void latin1IsReadAndWrittenAsUtf8()
    {
        const QString source = file("latin.csv", "caf\xe9,\"na\xefve\"\n");
        QVERIFY(Office::convertTable(source, m_dir.filePath("latin.tsv")));
        QCOMPARE(contents(m_dir.filePath("latin.tsv")), QByteArray("caf\xc3\xa9\tna\xc3\xafve\n"));
        // A UTF-8 sequence cut off at the very end is not UTF-8 either.
        QVERIFY(Office::convertTable(file("cut.csv", "a,\xc3"), m_dir.filePath("cut.tsv")));
        // The lone 0xC3 is read as the Latin-1 character U+00C3, which is C3 83 in UTF-8. The
        // output also gains a final line feed that the input lacked.
        QCOMPARE(contents(m_dir.filePath("cut.tsv")), QByteArray("a\t\xc3\x83\n"));
    }

    void nothingIsWrittenForNothing()
    {
        // An empty source counts as a failure, and no empty target may be left behind.
        QVERIFY(!Office::convertTable(file("empty.csv", ""), m_dir.filePath("empty.tsv")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("empty.tsv")));
        QVERIFY(!Office::convertTable(m_dir.filePath("missing.csv"), m_dir.filePath("missing.tsv")));
        QVERIFY(!QFileInfo::exists(m_dir.filePath("missing.tsv")));
        // Here the source is good and the target's folder is what's missing.
        QVERIFY(!Office::convertTable(file("ok.csv", "a\n"), m_dir.filePath("no/such/folder/ok.tsv")));
    }

    void streamsAcrossItsReadingPieces()
    {
        // A multi-byte character, a quoted line break and a CR LF pair each straddle the 1 MiB pieces.
        QByteArray csv(1024 * 1024 - 1, 'x');
        // The x's fill offsets 0 to 1048574, so C3 is the last byte of the first MiB and A9 the
        // first of the next.
        csv += "\xc3\xa9,\"a\r\nb\"\r\nend\n";
        QVERIFY(Office::convertTable(file("big.csv", csv), m_dir.filePath("big.tsv")));
        const QByteArray tsv = contents(m_dir.filePath("big.tsv"));
        QVERIFY(tsv.endsWith(QByteArray(1000, 'x') + "\xc3\xa9\ta b\nend\n"));
        // Four bytes go: the two quotes, one as the quoted CR LF shrinks to a space, and the CR
        // that ended the row.
        QCOMPARE(tsv.size(), csv.size() - 4);
    }
};

ONDREL_TEST(TablesTest)
#include "tst_tables.moc"
