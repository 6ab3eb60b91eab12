/*
 * Lays out a modal dialog around one collection and keeps only that collection's id, reading the
 * collection afresh from the model whenever it redraws. Removing, moving and adding members take
 * the same path: the edit goes to the model with the id, then refresh() rebuilds the list from
 * what the model holds. Renaming goes to the model on each edit of the text, without a refresh.
 */
#include "settingsui/collectionsheet.h"

#include "ring/localization.h"
#include "settingsui/addcontrols.h"
#include "settingsui/appsmodel.h"
#include "settingsui/formparts.h"
#include "settingsui/ringitemlist.h"
#include "settingsui/rowlist.h"
#include "settingsui/websitesheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Six members give 30 × 6 + 12 = 192; seven would give 222 and are held at 210. Zero gives 12, but
// refresh() hides the list then.
int CollectionSheet::listHeight(int members)
{
    return std::min(30 * members + 12, 210);
}

CollectionSheet::CollectionSheet(AppsModel &model, QString collectionId, QStringList shortcuts, QWidget *parent)
    : QDialog(parent), m_model(model), m_id(std::move(collectionId))
{
    setModal(true);
    setFixedWidth(520);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    const std::optional<RingItem> collection = m_model.collection(m_id);
    setWindowTitle(collection ? collection->name : QString());

    m_name = new QLineEdit(this);
    m_name->setPlaceholderText(L(QStringLiteral("Name")));
    QFont headline = m_name->font();
    headline.setBold(true);
    m_name->setFont(headline);
    column->addWidget(m_name);
    // textEdited reports typing but not setText(), so the name that refresh() puts in the field is
    // not written back to the model.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString &name) { m_model.rename(m_id, name); });

    m_members = new RingItemList(this);
    column->addWidget(m_members);
    m_empty = secondaryText(L(QStringLiteral("Nothing in it yet.")), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setMinimumHeight(60);
    column->addWidget(m_empty);
    connect(m_members, &RingItemList::removeRequested, this, [this](const RingItem &item) {
        m_model.remove(item, m_id);
        refresh();
    });
    connect(m_members, &RingItemList::moveRequested, this, [this](const QList<int> &from, int to) {
        m_model.move(from, to, m_id);
        refresh();
    });

    auto *buttons = new QHBoxLayout;
    // Shared by all four ways of adding, so the list is redrawn after an item whichever button it
    // came from.
    auto add = [this](const RingItem &item) { this->add(item); };
    auto *apps = new QPushButton(L(QStringLiteral("Add App…")), this);
    auto *website = new QPushButton(L(QStringLiteral("Add Website…")), this);
    QPushButton *shortcutMenu = AddControls::shortcutMenu(this, add);
    AddControls::setShortcuts(shortcutMenu, shortcuts, add);
    auto *file = new QPushButton(L(QStringLiteral("Add File…")), this);
    auto *done = new QPushButton(L(QStringLiteral("Done")), this);
    done->setDefault(true);
    for (QPushButton *button : {apps, website, shortcutMenu, file})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(done);
    column->addLayout(buttons);
    connect(apps, &QPushButton::clicked, this, [this, add] { AddControls::addApps(this, add); });
    connect(file, &QPushButton::clicked, this, [this, add] { AddControls::addFiles(this, add); });
    connect(website, &QPushButton::clicked, this, [this, add] {
        // exec() returns only when the website sheet closes, so the sheet can live on the stack;
        // the connection has to be made before it.
        WebsiteSheet sheet(this);
        connect(&sheet, &WebsiteSheet::itemAdded, this, add);
        sheet.exec();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // Last, because refresh() uses the name field, the list and the empty text created above.
    refresh();
}

void CollectionSheet::refresh()
{
    const std::optional<RingItem> collection = m_model.collection(m_id);
    setEnabled(collection.has_value());
    if (!collection) {
        m_members->hide();
        m_empty->hide();
        return;
    }
    // setText() moves the cursor to the end, so a focused field that already shows the stored name
    // is left alone and typing there is not disturbed.
    if (!m_name->hasFocus() || m_name->text() != collection->name)
        m_name->setText(collection->name);
    const std::vector<RingItem> members = collection->members.value_or(std::vector<RingItem>{});
    m_members->setItems(members);
    m_members->rows()->setFixedHeight(listHeight(int(members.size())));
    m_members->setVisible(!members.empty());
    m_empty->setVisible(members.empty());
}

void CollectionSheet::add(const RingItem &item)
{
    m_model.add(item, m_id);
    refresh();
}
