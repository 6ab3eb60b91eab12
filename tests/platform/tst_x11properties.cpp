/*
 * Checks how raw window properties, as other X11 clients write them, become typed values, and how
 * X rectangles convert to the y-up system geometry. Properties are built by hand, so no X server
 * connection is opened here. The first tests feed the readers on Property and the text decoders
 * with well-formed, truncated and empty bytes. Later ones push counts, lists and frame extents
 * past their limits and then check that the rectangle arithmetic built on them still fits an int.
 * Most expected values are literal results, while the limits come from the constants the decoders
 * share.
 */
#include "platform/screengeometry.h"
#include "platform/x11/x11bounds.h"
#include "platform/x11/x11connection.h"

#include "testrunner.h"

#include <QTest>

using namespace platform::x11;

namespace {
// The explicit size keeps embedded and trailing NULs, which a plain conversion from a C string
// would cut off at the first one.
QByteArray bytes(const char *data, int size)
{
    return QByteArray(data, size);
}

// Packs the values in host byte order, four bytes each, as a format 32 property. It returns an
// optional because frameExtentsOf also accepts a missing property. An empty list gives a present
// property with no data, which is a different case from std::nullopt.
std::optional<Property> cardinals(const QList<quint32> &values)
{
    Property p;
    p.type = XCB_ATOM_CARDINAL;
    p.format = 32;
    p.data = QByteArray(reinterpret_cast<const char *>(values.constData()), values.size() * 4);
    return p;
}
} // namespace

// What other clients put in window properties is outside input: the readers check type, format and
// length, and the decoders survive any bytes.
class X11PropertiesTest final : public QObject {
    Q_OBJECT

private slots:
    void propertyReadersCheckTypeFormatAndLength()
    {
        Property p;
        p.type = XCB_ATOM_CARDINAL;
        p.format = 32;
        const quint32 values[] = {7, 8};
        p.data = QByteArray(reinterpret_cast<const char *>(values), sizeof values);
        QCOMPARE(p.cardinals(XCB_ATOM_CARDINAL), (QList<quint32>{7, 8}));
        QCOMPARE(p.cardinal(XCB_ATOM_CARDINAL), 7u);
        QCOMPARE(p.cardinals(XCB_ATOM_WINDOW), std::nullopt); // another type
        QCOMPARE(p.bytes(XCB_ATOM_CARDINAL), std::nullopt);    // another format
        // Leaves 7 of the 8 bytes: one whole value and three stray bytes. The reader must refuse
        // the lot rather than return the first value.
        p.data.chop(1);
        QCOMPARE(p.cardinals(XCB_ATOM_CARDINAL), std::nullopt); // not whole values
        p.data.clear();
        // No data is a valid list of length zero, but a single cardinal needs at least one value,
        // so the two readers differ here.
        QCOMPARE(p.cardinals(XCB_ATOM_CARDINAL), QList<quint32>{});
        QCOMPARE(p.cardinal(XCB_ATOM_CARDINAL), std::nullopt); // empty
        // The data is still empty, so its length suits any format and only the format check can
        // cause the refusal.
        p.format = 16;
        QCOMPARE(p.cardinals(XCB_ATOM_CARDINAL), std::nullopt);
    }

    void wmClass_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("className");
        QTest::addColumn<bool>("valid");
        QTest::newRow("both strings") << bytes("gimp\0Gimp\0", 10) << "gimp" << "Gimp" << true;
        // The second string may end with the data instead of a NUL. The NUL between the two
        // strings is required, as the rows with one string show.
        QTest::newRow("no final NUL") << bytes("a\0B", 3) << "a" << "B" << true;
        QTest::newRow("empty instance") << bytes("\0Term\0", 6) << "" << "Term" << true;
        QTest::newRow("one string only") << bytes("lonely\0", 7) << "" << "" << false;
        QTest::newRow("no NUL at all") << bytes("lonely", 6) << "" << "" << false;
        QTest::newRow("empty") << QByteArray() << "" << "" << false;
        QTest::newRow("extra strings ignored") << bytes("a\0b\0c\0", 6) << "a" << "b" << true;
    }
    void wmClass()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QString, instance);
        QFETCH(QString, className);
        QFETCH(bool, valid);
        const auto decoded = decodeWmClass(raw);
        QCOMPARE(decoded.has_value(), valid);
        // A refused value holds no pair, so the optional is dereferenced only for the valid rows.
        if (valid) {
            QCOMPARE(decoded->first, instance);
            QCOMPARE(decoded->second, className);
        }
    }

    void textsAndNameLists()
    {
        // The flag selects the encoding: with true, the two bytes c3 a9 are one UTF-8 character;
        // with false, the single byte e9 is read as Latin-1. The final NUL in the first case must
        // not end up in the text.
        QCOMPARE(decodeText(bytes("Caf\xc3\xa9\0", 6), true), QStringLiteral("Café"));
        QCOMPARE(decodeText(bytes("Caf\xe9", 4), false), QStringLiteral("Café"));
        QCOMPARE(decodeStringList(bytes("Work\0Mail\0", 10)), (QStringList{"Work", "Mail"}));
        // The empty name in the middle has to stay: dropping it would move "Last" from position 2
        // to position 1 and give it to the wrong desktop. The final NUL in the line above adds no
        // empty third name.
        QCOMPARE(decodeStringList(bytes("Work\0\0Last", 10)), (QStringList{"Work", "", "Last"}));
        QCOMPARE(decodeStringList(QByteArray()), QStringList{});
    }

    void countsFromOtherClientsAreBounded()
    {
        QCOMPARE(desktopCount(4u), 4);
        // Too large a count is clamped, including 0xFFFFFFFF, which would turn into -1 if it were
        // cast to int before the comparison. An index that does not fit is refused instead, since
        // clamping it would name a different desktop.
        QCOMPARE(desktopCount(0x7FFFFFFFu), maxDesktops);
        QCOMPARE(desktopCount(0xFFFFFFFFu), maxDesktops);
        QCOMPARE(desktopCount(std::nullopt), std::nullopt);
        QCOMPARE(desktopIndex(3u), 3);
        QCOMPARE(desktopIndex(0x80000000u), std::nullopt);
        // Each NUL ends one empty name, so without a bound this would produce 100,000 entries.
        QCOMPARE(desktopNames(QByteArray(100'000, '\0')).size(), maxDesktops);

        // Each value equals its position, so the last value kept shows which end of the list was
        // cut.
        QList<quint32> many(100'000);
        for (qsizetype i = 0; i < many.size(); ++i)
            many[i] = quint32(i);
        const QList<quint32> kept = boundedWindowList(many);
        QCOMPARE(kept.size(), maxListedWindows);
        QCOMPARE(kept.last(), 99'999u); // the topmost of a stacking list stays
        QCOMPARE(boundedWindowList({1, 2}), (QList<quint32>{1, 2}));
    }

    void frameExtents_data()
    {
        QTest::addColumn<QList<quint32>>("values");
        QTest::addColumn<QRect>("frame"); // around a 400 × 300 client area at (100, 50)
        QTest::newRow("none") << QList<quint32>{} << QRect(100, 50, 400, 300);
        // The order is left, right, top, bottom. So x = 100 - 1 = 99, y = 50 - 24 = 26, width =
        // 400 + 1 + 1 = 402 and height = 300 + 24 + 1 = 325.
        QTest::newRow("usual") << QList<quint32>{1, 1, 24, 1} << QRect(99, 26, 402, 325);
        // An incomplete set counts as no frame at all; the three values present are not applied.
        QTest::newRow("three values") << QList<quint32>{1, 1, 24} << QRect(100, 50, 400, 300);
        // Past the range of an int on every side, and at its edge.
        QTest::newRow("sign bit") << QList<quint32>{0x80000000u, 0x80000000u, 0x80000000u, 0x80000000u}
                                  << QRect(100 - maxFrameExtent, 50 - maxFrameExtent, 400 + 2 * maxFrameExtent,
                                           300 + 2 * maxFrameExtent);
        // Only left and top are huge here, so each dimension grows by one maxFrameExtent, not two.
        // This catches a clamp that mixes up the sides.
        QTest::newRow("all ones") << QList<quint32>{0xFFFFFFFFu, 0, 0x7FFFFFFFu, 0}
                                  << QRect(100 - maxFrameExtent, 50 - maxFrameExtent, 400 + maxFrameExtent,
                                           300 + maxFrameExtent);
    }
    void frameExtents()
    {
        QFETCH(QList<quint32>, values);
        QFETCH(QRect, frame);
        // Runs the whole path from property bytes through clamped extents to the outer rectangle,
        // always with the same client area, so a row differs only in its extents.
        QCOMPARE(outerRect(100, 50, 400, 300, frameExtentsOf(cardinals(values))), frame);
        QCOMPARE(frameExtentsOf(std::nullopt), FrameExtents{});
        // The extremes X11 can describe stay within an int.
        const FrameExtents widest{maxFrameExtent, maxFrameExtent, maxFrameExtent, maxFrameExtent};
        // The position uses the limits of a signed 16-bit value and the size those of an unsigned
        // one, combined with the largest extents on each side.
        const QRect far = outerRect(-32768, 32767, 65535, 65535, widest);
        QCOMPARE(far.left(), -32768 - maxFrameExtent);
        QCOMPARE(far.width(), 65535 + 2 * maxFrameExtent);
    }

    void screenCoordinatesFlipAtThePrimaryBottom()
    {
        // A 1920 × 1080 primary screen: an X rectangle at the top-left corner sits at the top in y-up terms.
        const QRect top(10, 0, 300, 200);
        // The flipped y is the primary height minus the bottom edge of the rectangle: 1080 - (0 +
        // 200) = 880. The same formula undoes itself, so the next line must give back the
        // original. For the screen above, it is 1080 - (-1080 + 1080) = 1080.
        QCOMPARE(platform::screens::toSystem(top, 1080), geo::Rect(10, 880, 300, 200));
        QCOMPARE(platform::screens::fromSystem(geo::Rect(10, 880, 300, 200), 1080), top);
        // A screen above the primary one has negative X y and lies above 1080 in the system's geometry.
        QCOMPARE(platform::screens::toSystem(QRect(0, -1080, 1920, 1080), 1080), geo::Rect(0, 1080, 1920, 1080));
    }
};

ONDREL_TEST(X11PropertiesTest)
#include "tst_x11properties.moc"
