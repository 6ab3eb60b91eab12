// The Actions page's arrangement: the catalogue it shows, the family sections, the completed order, moves
// that stay inside a section, switching actions off, and "Show All in Order".
#include "settingsfixture.h"
#include "drop/actionchoices.h"
#include "testrunner.h"

#include "drop/dropaction.h"
#include "settingsui/actionsmodel.h"

#include <QTest>

namespace {

QStringList raws(const QList<DropAction> &actions)
{
    QStringList out;
    for (DropAction action : actions)
        out << action.rawValue();
    return out;
}

const ActionsModel::Section &section(const QString &title)
{
    for (const ActionsModel::Section &s : ActionsModel::sections())
        if (s.title == title)
            return s;
    qFatal("no section %s", qPrintable(title));
}

} // namespace

class ActionsModelTest final : public QObject {
    Q_OBJECT

private slots:
    void catalogue()
    {
        const QList<DropAction> all = DropAction::allCases();
        QCOMPARE(all.size(), 71);
        QCOMPARE(all.first().rawValue(), QStringLiteral("toJPEG"));
        QCOMPARE(all.last().rawValue(), QStringLiteral("messages"));
        QCOMPARE(all[62].rawValue(), QStringLiteral("redact"));
        QCOMPARE(all[65].rawValue(), QStringLiteral("videoRedact"));
        for (DropAction action : all) {
            QCOMPARE(DropAction::fromRaw(action.rawValue()), action);
            // A conversion has a badge, a tool none.
            QCOMPARE(action.label().isEmpty(), action.group() == DropActionGroup::tools);
        }
        for (const char *raw : {"tojpeg", " toJPEG", "toJPEG ", ""})
            QVERIFY(!DropAction::fromRaw(QString::fromLatin1(raw)));
        // Every action is in exactly one section.
        for (DropAction action : all) {
            int holders = 0;
            for (const ActionsModel::Section &s : ActionsModel::sections())
                holders += s.holds(action) ? 1 : 0;
            QCOMPARE(holders, 1);
        }
    }

    void savedOrderIsCompleted()
    {
        SettingsFixture fixture;
        ActionChoices::setOrder(QList<DropAction>{DropAction::messages, DropAction::zip});
        ActionsModel model;
        QCOMPARE(model.order().size(), 71);
        QCOMPARE(raws(model.order().mid(0, 3)), (QStringList{"messages", "zip", "toJPEG"}));
        // The order keeps what this desktop never offers; the rows leave it out.
        QCOMPARE(raws(model.rows(section("Any file"))), (QStringList{"zip", "copyText", "mail"}));
        // An empty saved list is no order; unknown names are skipped.
        platform::Preferences::standard().set(QLatin1String(ActionChoices::orderKey), QStringList{});
        QVERIFY(!ActionChoices::order());
        platform::Preferences::standard().set(QLatin1String(ActionChoices::orderKey), QStringList{"nothing", "zip"});
        QCOMPARE(raws(*ActionChoices::order()), QStringList{"zip"});
    }

    // Every action this desktop can offer is a row of exactly one section, none that it never offers is,
    // and no two rows of a section read the same.
    void rowsAreWhatThisDesktopOffers()
    {
        SettingsFixture fixture;
        ActionsModel model;
        QStringList shown;
        for (const ActionsModel::Section &s : ActionsModel::sections()) {
            QStringList words;
            for (DropAction action : model.rows(s)) {
                shown << action.rawValue();
                words << action.title() + QLatin1Char('|') + ActionsModel::detail(action);
            }
            QCOMPARE(QSet<QString>(words.begin(), words.end()).size(), words.size());
        }
        for (const char *never : {"airDrop", "messages", "toPages", "toKeynote", "toNumbers"})
            QVERIFY2(!shown.contains(QLatin1String(never)), never);
        QCOMPARE(shown.size(), 66);
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), 66);
        // The titles are this desktop's words.
        for (DropAction action : DropAction::allCases())
            QVERIFY2(!action.title().contains(QLatin1String("Preview")), qPrintable(action.title()));
    }

    // A move counts only the rows shown: an action never offered keeps its place in the saved order.
    void movesSkipWhatIsNeverOffered()
    {
        SettingsFixture fixture;
        ActionsModel model;
        const ActionsModel::Section &documents = section("Documents");
        const QList<DropAction> rows = model.rows(documents);
        QCOMPARE(rows.last(), DropAction(DropAction::toEPUB));
        const qsizetype pages = model.order().indexOf(DropAction::toPages);
        model.move(documents, {int(rows.size()) - 1}, 0);
        QCOMPARE(model.order().indexOf(DropAction::toPages), pages);
        QCOMPARE(model.rows(documents).first(), DropAction(DropAction::toEPUB));
        QCOMPARE(model.rows(documents).mid(1), rows.first(rows.size() - 1));
        QCOMPARE(ActionChoices::order()->size(), 71);
    }

    void movesStayInTheirSection()
    {
        SettingsFixture fixture;
        ActionsModel model;
        const ActionsModel::Section &images = section("Images");
        const QList<DropAction> before = model.order();
        const int count = int(model.rows(images).size());
        model.move(images, {0}, count);
        const QList<DropAction> after = *ActionChoices::order();
        QCOMPARE(after.size(), 71);
        for (int i = 0; i < after.size(); ++i)
            if (!images.holds(before[i]))
                QCOMPARE(after[i], before[i]);
        QCOMPARE(model.rows(images).last(), DropAction(DropAction::toJPEG));
        QCOMPARE(model.rows(images).first(), DropAction(DropAction::toPNG));
    }

    void hidingAndShowingAll()
    {
        SettingsFixture fixture;
        ActionsModel model;
        model.setOn(DropAction::zip, false);
        model.setOn(DropAction::toPNG, false);
        model.setOn(DropAction::airDrop, false);
        QCOMPARE(platform::Preferences::standard().stringArray(QLatin1String(ActionChoices::hiddenKey)),
                 (QStringList{"airDrop", "toPNG", "zip"}));
        model.move(section("PDFs"), {1}, 0);
        QVERIFY(ActionChoices::order());

        model.showAllInOrder();
        QCOMPARE(platform::Preferences::standard().stringArray(QLatin1String(ActionChoices::hiddenKey)), QStringList{});
        QVERIFY(!platform::Preferences::standard().hasStoredValue(QLatin1String(ActionChoices::orderKey)));
        QCOMPARE(model.order(), DropAction::allCases());
        QVERIFY(model.hidden().isEmpty());
    }
};

ONDREL_TEST(ActionsModelTest)
#include "tst_actionsmodel.moc"
