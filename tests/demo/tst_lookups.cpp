// The lookups of accessibility trees and of this process's own windows.
#include "demo/axroles.h"
#include "demo/axtree.h"
#include "demo/ownaxtree.h"
#include "demo/ownwindows.h"
#include "demo/systemaxtree.h"
#include "platform/fake/fakeaccessibility.h"
#include "testrunner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A tree in memory: node i has the given role, texts, frame and children.
class TableTree final : public demo::AxTree {
public:
    // A node is simply an index into rows, and children holds such indexes. A row given an empty
    // frame has zero width, which is how the tests describe an element that a search must not
    // return.
    struct Row {
        QString role;
        QStringList texts; // title, description
        geo::Rect frame;
        QList<Node> children;
    };
    // Row 0 is the root. The order of the other rows has no meaning of its own; the walk follows
    // the children lists.
    QList<Row> rows;
    // Counts the calls to children() over the life of the tree, across several searches, so that a
    // test can prove a walk with a cycle came to an end.
    int asked = 0;

    // An empty table has no root, which is the one case where this tree answers with nothing.
    std::optional<Node> root() override { return rows.isEmpty() ? std::nullopt : std::optional<Node>(0); }
    // The index is not checked, so every child number in a table must name an existing row. The
    // count goes up once per call, even for a node without children.
    std::optional<QList<Node>> children(Node n) override
    {
        ++asked;
        return rows[n].children;
    }
    std::optional<QString> role(Node n) override { return rows[n].role; }
    // Each text is wrapped as present, so a missing title is written as an empty string and keeps
    // its place before the description.
    QList<std::optional<QString>> texts(Node n) override
    {
        QList<std::optional<QString>> list;
        for (const QString &t : rows[n].texts)
            list << t;
        return list;
    }
    // Always gives a value: an element without a frame shows up as an empty rectangle, not as a
    // missing answer.
    std::optional<geo::Rect> frame(Node n) override { return rows[n].frame; }
};

// Tests vary the depth and the number of nodes; the other two limits stay fixed. The defaults are
// far above the size of the small tables here, so they don't cut those searches short.
demo::AxLimits limits(int depth = 14, int count = 4000)
{
    return {depth, count, 5.0, {}};
}

} // namespace

// Three kinds of tree go through the same axSearch: a table in memory, a fake of another process's
// accessibility tree, and real Qt widgets. The table tests fix the rules of the walk itself, and
// the others check that each source feeds it the right roles, texts and frames. The widget tests
// show real windows and so need a display to run on.
class LookupsTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void searchIsBreadthFirstAndSkipsEmptyFrames()
    {
        TableTree t;
        // The walk visits 0, 1, 2, 3, 4. For Icon size, node 2 fits but has no width and node 3
        // has another title. Node 4 matches through its second text, which only begins with the
        // wanted words.
        t.rows = {{QStringLiteral("AXApplication"), {}, {}, {1, 2}},
                  {QStringLiteral("AXGroup"), {}, {}, {3}},
                  // Right role and text but no width: passed over, its child still searched.
                  {QStringLiteral("AXPopUpButton"), {QStringLiteral("Icon size")}, {5, 5, 0, 20}, {4}},
                  {QStringLiteral("AXPopUpButton"), {QStringLiteral("Style")}, {1, 1, 10, 10}, {}},
                  {QStringLiteral("AXPopUpButton"), {QString(), QStringLiteral("Icon size, Medium")}, {2, 2, 30, 20}, {}}};
        QCOMPARE(demo::axSearch(t, {QStringLiteral("AXPopUpButton")}, QStringLiteral("Icon size"), std::nullopt, limits()),
                 geo::Rect(2, 2, 30, 20));
        // No title: the first of the role, breadth-first, with a width.
        QCOMPARE(demo::axSearch(t, {QStringLiteral("AXPopUpButton")}, std::nullopt, std::nullopt, limits()), geo::Rect(1, 1, 10, 10));
        // A subrole cannot be read here: nothing matches.
        QVERIFY(!demo::axSearch(t, {QStringLiteral("AXPopUpButton")}, std::nullopt, QStringLiteral("AXTabButton"), limits()));
    }

    void searchLimits()
    {
        // A chain 0 → 1 → … → 19, and a cycle back from the last to the first.
        TableTree t;
        // Node i sits at depth i, which makes the depth limit easy to read. The remainder closes
        // the circle: for i = 19, (19 + 1) % 20 is 0.
        for (int i = 0; i < 20; ++i)
            t.rows << TableTree::Row{QStringLiteral("AXGroup"), {}, {0, 0, 1, 1}, {(i + 1) % 20}};
        // The two odd roles are placed on either side of the depth limit of 14, so one search has
        // to succeed and the other to fail on the same chain.
        t.rows[13].role = QStringLiteral("AXButton");
        t.rows[15].role = QStringLiteral("AXSlider");
        // Depth 14: node 13 is examined, node 15 never reached.
        QVERIFY(demo::axSearch(t, {QStringLiteral("AXButton")}, std::nullopt, std::nullopt, limits(14)));
        QVERIFY(!demo::axSearch(t, {QStringLiteral("AXSlider")}, std::nullopt, std::nullopt, limits(14)));
        // The cycle ends with the visited set; a count limit stops earlier.
        QVERIFY(!demo::axSearch(t, {QStringLiteral("AXImage")}, std::nullopt, std::nullopt, limits(100)));
        // Three searches have run by now over 20 nodes, so 3 * 20 = 60 is the most calls possible
        // if no walk asks a node for its children twice.
        QVERIFY(t.asked <= 60);
        // Depth 100 would allow node 13, but the limit of ten nodes is used up before the walk
        // gets there.
        QVERIFY(!demo::axSearch(t, {QStringLiteral("AXButton")}, std::nullopt, std::nullopt, limits(100, 10)));
    }

    // Another process's tree: an element met twice keeps its node (so a walk with a cycle ends), the role is
    // read from its number, and a node the tree never handed out answers nothing.
    void systemTreeNumbersItsElementsOnce()
    {
        // The fake is filled completely before it is moved into the tree, since the pointer is
        // empty afterwards. The ids returned by add() are kept to link the nodes and to register
        // the application under process 77.
        auto fake = std::make_unique<platform::FakeAccessibility>();
        const QString app = fake->add({}, QStringLiteral("app"), platform::Accessibility::Role::Application);
        const QString panel = fake->add(app, QStringLiteral("panel"), platform::Accessibility::Role::Other);
        const QString button = fake->add(panel, QStringLiteral("Look tab"), platform::Accessibility::Role::Other);
        fake->nodes[button].roleNumber = 43;
        fake->nodes[button].extents = geo::Rect(5, 6, 30, 20);
        fake->nodes[button].children << app; // back to the top
        fake->apps.insert(77, app);
        demo::SystemAxTree tree(std::move(fake), 77);
        QCOMPARE(tree.root(), std::optional<demo::AxTree::Node>(0));
        // This search also hands out the numbers: the application is 0, the panel 1 and the button
        // 2, in the order they are met. The check of children(2) below depends on it having run
        // first.
        QCOMPARE(demo::axSearch(tree, {QStringLiteral("AXButton")}, QStringLiteral("Look"), std::nullopt, limits()),
                 std::optional(geo::Rect(5, 6, 30, 20)));
        QCOMPARE(tree.children(2), std::optional(QList<demo::AxTree::Node>{0}));
        // No element has this role, so the walk must cover the whole cycle and still return. The
        // application, met again under the button, keeps number 0 and is not searched twice.
        QVERIFY(!demo::axSearch(tree, {QStringLiteral("AXSlider")}, std::nullopt, std::nullopt, limits()));
        // Three of the lookups report an unknown node with no value, while texts() reports it with
        // an empty list.
        QVERIFY(!tree.children(9) && !tree.role(9) && !tree.frame(9) && tree.texts(9).isEmpty());
    }

    // Of four nodes two are printed. The static text is left out for its role although it has a
    // text, and the button because both of its texts are empty. Empty frames don't matter here,
    // unlike in a search. Quotes inside a text are escaped.
    void dumpSkipsStaticTextAndEmptyTexts()
    {
        TableTree t;
        t.rows = {{QStringLiteral("AXApplication"), {QStringLiteral("ondrel")}, {}, {1, 2, 3}},
                  {QStringLiteral("AXStaticText"), {QStringLiteral("Style")}, {}, {}},
                  {QStringLiteral("AXButton"), {QString(), QString()}, {}, {}},
                  {QStringLiteral("AXPopUpButton"), {QStringLiteral("Style"), QStringLiteral("a \"b\"")}, {}, {}}};
        QCOMPARE(demo::axDump(t, 200, limits()),
                 (QStringList{QStringLiteral("  sys AXApplication [\"ondrel\"]"), QStringLiteral("  sys AXPopUpButton [\"Style\", \"a \\\"b\\\"\"]")}));
        // The second argument caps the number of lines: the same tree gives two lines under a cap
        // of 200 and one under a cap of 1.
        QCOMPARE(demo::axDump(t, 1, limits()).size(), 1);
    }

    // Both sources must lead to the same role names, so that one search works on either tree.
    // Different elements may share a role, as a page tab and a radio button do, and an unmapped
    // number gives AXUnknown instead of an empty string.
    void roles()
    {
        QCOMPARE(AxRoles::fromAtSpi(44), QStringLiteral("AXRadioButton"));
        QCOMPARE(AxRoles::fromAtSpi(37), QStringLiteral("AXRadioButton"));
        QCOMPARE(AxRoles::fromAtSpi(11), QStringLiteral("AXPopUpButton"));
        QCOMPARE(AxRoles::fromAtSpi(999), QStringLiteral("AXUnknown"));
        QCOMPARE(AxRoles::fromQt(QAccessible::PageTab), QStringLiteral("AXRadioButton"));
        QCOMPARE(AxRoles::fromQt(QAccessible::ComboBox), QStringLiteral("AXPopUpButton"));
    }

    // The labels take 120 of the 300, and the remaining 180 is shared equally, 60 to each tab. Tab
    // 0 covers 100 to 200, so tab 1 starts at 200, is 30 + 60 = 90 wide and has its middle at 245.
    void stripPoint()
    {
        // A strip 300 wide from x 100; labels 40, 30 and 50 wide: gaps of 60, the second tab at 245.
        QCOMPARE(OwnWindows::stripPoint({100, 10, 300, 20}, {40, 30, 50}, 1), geo::Point(245, 20));
        // The first tab is 40 + 60 = 100 wide, so its middle is 100 + 50 = 150. The height is the
        // middle of the strip: 10 + 20 / 2 = 20.
        QCOMPARE(OwnWindows::stripPoint({100, 10, 300, 20}, {40, 30, 50}, 0), geo::Point(150, 20));
    }

    // The title has to end in Settings. The first window is visible but has an ellipsis after the
    // word, so it is passed over in favour of the second.
    void settingsWindowIsTheFirstVisibleOne()
    {
        QWidget a, b, c;
        a.setWindowTitle(QStringLiteral("Ondrel Settings…"));
        b.setWindowTitle(QStringLiteral("Ondrel Settings"));
        c.setWindowTitle(QStringLiteral("Other Settings"));
        for (QWidget *w : {&a, &b, &c})
            w->show();
        QCOMPARE(OwnWindows::settingsWindow({&a, &b, &c}), &b);
        // With the best match hidden the search moves on to the next visible window, whose title
        // ends the same way although it begins with another word.
        b.hide();
        QCOMPARE(OwnWindows::settingsWindow({&a, &b, &c}), &c);
    }

    void viewsAndLabels()
    {
        QWidget window;
        window.setWindowTitle(QStringLiteral("Ondrel Settings"));
        auto *layout = new QVBoxLayout(&window);
        auto *hidden = new QWidget(&window);
        auto *inHidden = new QComboBox(hidden);
        hidden->hide();
        auto *form = new QFormLayout;
        auto *style = new QComboBox(&window);
        auto *size = new QComboBox(&window);
        // The first item added to an empty combo box becomes the current one, so Medium is the
        // value that the accessibility search below looks for.
        size->addItems({QStringLiteral("Medium"), QStringLiteral("Large")});
        form->addRow(QStringLiteral("Style and colour"), style);
        form->addRow(QStringLiteral("Icon size"), size);
        layout->addWidget(hidden);
        layout->addLayout(form);
        auto *zero = new QWidget(&window);
        // The widget is shown with the window but has no width, which alone must make it
        // ineligible.
        zero->setFixedWidth(0);
        auto *insideZero = new QCheckBox(QStringLiteral("Hide the dock"), &window);
        layout->addWidget(zero);
        layout->addWidget(insideZero);
        window.resize(400, 300);
        window.show();
        // Frames and visibility are settled only once the window is on the screen, so nothing is
        // looked up before this.
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QList<QWidget *> popUps = OwnWindows::views<QComboBox>(&window);
        QVERIFY(!popUps.contains(inHidden));
        QCOMPARE(popUps, (QList<QWidget *>{style, size}));
        QVERIFY(!OwnWindows::isEligible(zero));
        // The label begins the accessible name; a missing label is no match.
        QCOMPARE(OwnWindows::view(popUps, QStringLiteral("Style")), style);
        QCOMPARE(OwnWindows::view(popUps, QStringLiteral("Icon")), size);
        // Without a label the first view in the list is taken, so the order of the list above is
        // part of the result.
        QCOMPARE(OwnWindows::view(popUps), style);
        QCOMPARE(OwnWindows::view(popUps, QStringLiteral("Show windows as")), nullptr);

        // The in-process accessibility walk finds the pop-up by its label and by its value.
        QVERIFY(OwnWindows::element(&window, {QStringLiteral("AXPopUpButton")}, QStringLiteral("Icon size")));
        demo::OwnAxTree tree(&window);
        QVERIFY(demo::axSearch(tree, {QStringLiteral("AXPopUpButton")}, QStringLiteral("Medium"), std::nullopt, limits()));
        QCOMPARE(OwnWindows::frame(size).size, geo::Size(size->width(), size->height()));
        // A widget with no parent that was never shown gives an empty frame, not its default size.
        QWidget orphan;
        QCOMPARE(OwnWindows::frame(&orphan), geo::Rect());
    }

    void tabPoints()
    {
        QTabWidget tabs;
        for (const char *name : {"General", "Apps", "Look", "Windows"})
            tabs.addTab(new QWidget, QLatin1String(name));
        // The tab bar is laid out by Qt here, unlike in the strip calculation above, so the
        // expected point is read from the real tab rectangle.
        tabs.resize(500, 300);
        tabs.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tabs));
        const std::optional<geo::Point> look = OwnWindows::tabPoint(&tabs, QStringLiteral("Look"));
        QVERIFY(look);
        // tabRect() is relative to the tab bar, so the bar's own position on the screen is added.
        // Dividing by 2.0 below keeps the half pixel of an odd width.
        const QRect rect = tabs.tabBar()->tabRect(2).translated(tabs.tabBar()->mapToGlobal(QPoint(0, 0)));
        QCOMPARE(*look, geo::Point(rect.x() + rect.width() / 2.0, rect.y() + rect.height() / 2.0));
        // Tab names are compared with case, so look does not find Look. A name that no tab has
        // gives no point, not the first tab.
        QVERIFY(!OwnWindows::tabPoint(&tabs, QStringLiteral("look")));
        QVERIFY(!OwnWindows::tabPoint(&tabs, QStringLiteral("Actions")));
    }
};

ONDREL_TEST(LookupsTest)
#include "tst_lookups.moc"
