/*
 * Builds the settings page for what the ring shows, and routes each edit through the model so that
 * the page redraws from shared state. The row lists only report what the user asks for; m_model
 * changes the store and updates m_state, whose signals call refresh(), which sets the pickers,
 * lists and an open collection sheet again. Changes to the app set made elsewhere arrive through
 * Preferences and take the same path. Shortcut names are read in the background each time the page
 * is shown, and the add buttons are laid out again when the names arrive or the page is resized.
 */
#include "settingsui/appspage.h"

#include "platform/preferences.h"

#include "ring/localization.h"
#include "ring/settings.h"
#include "settingsui/addcontrols.h"
#include "settingsui/collectionsheet.h"
#include "settingsui/pinnedrows.h"
#include "settingsui/ringitemlist.h"
#include "settingsui/settingsfields.h"
#include "settingsui/settingsstate.h"
#include "settingsui/websitesheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent>

AppsPage::AppsPage(SettingsState &state, RingItems::IconService icons, QWidget *parent)
    : FormPage(parent), m_state(state), m_model(state, std::move(icons))
{
    FormSection *show = addSection();
    m_appSet = picker(allCases<AppSet>());
    show->addLabelled(L(QStringLiteral("Show")), m_appSet);
    m_appSetNote = note(QString(), show);
    show->add(m_appSetNote);
    connect(m_appSet, &QComboBox::activated, this, [this](int index) {
        const QString raw = m_appSet->itemData(index).toString();
        // The set is written first because refresh() reads it from the store, and appSetChanged
        // can already lead there when it imports entries. A value that cannot be read back counts
        // as dockAndOpen.
        SettingsFields::write(QLatin1String(Settings::appSetKey), raw);
        m_model.appSetChanged(fromRaw<AppSet>(raw).value_or(AppSet::dockAndOpen));
        refresh();
    });

    m_pinnedSection = addSection(L(QStringLiteral("Pinned")));
    m_pinned = new PinnedRows(m_pinnedSection);
    m_pinnedSection->add(m_pinned);
    auto *pinnedButtons = new QWidget(m_pinnedSection);
    auto *pinnedRow = new QHBoxLayout(pinnedButtons);
    pinnedRow->setContentsMargins(0, 0, 0, 0);
    auto *addPinned = new QPushButton(L(QStringLiteral("Add…")), pinnedButtons);
    auto *import = new QPushButton(L(QStringLiteral("Import from Dock")), pinnedButtons);
    pinnedRow->addWidget(addPinned);
    pinnedRow->addWidget(import);
    pinnedRow->addStretch();
    pinnedRow->addWidget(secondaryText(L(QStringLiteral("Drag to reorder")), pinnedButtons));
    m_pinnedSection->add(pinnedButtons);
    // The rows are not changed here: removing and moving go to the model, and the list is set
    // again in refresh() once the pinned paths have changed.
    connect(m_pinned, &PinnedRows::removeRequested, this, [this](const QString &path) { m_model.removePinned(path); });
    connect(m_pinned, &PinnedRows::moveRequested, this, [this](const QList<int> &from, int to) { m_model.movePinned(from, to); });
    connect(import, &QPushButton::clicked, this, [this] { m_model.importFromDock(); });
    connect(addPinned, &QPushButton::clicked, this, [this] {
        const std::unique_ptr<QFileDialog> panel = AddControls::pinPanel(this);
        if (panel->exec() == QDialog::Accepted)
            m_model.addPinned(panel->selectedUrls());
    });

    FormSection *also = addSection(L(QStringLiteral("Also on the ring")));
    m_items = new RingItemList(also);
    also->add(m_items);
    connect(m_items, &RingItemList::editRequested, this, [this](const RingItem &item) { editCollection(item.id()); });
    connect(m_items, &RingItemList::removeRequested, this, [this](const RingItem &item) { m_model.remove(item); });
    connect(m_items, &RingItemList::moveRequested, this, [this](const QList<int> &from, int to) { m_model.move(from, to); });
    auto add = [this](const RingItem &item) { m_model.add(item); };
    auto *newCollection = new QPushButton(L(QStringLiteral("New Collection…")));
    auto *website = new QPushButton(L(QStringLiteral("Add Website…")));
    m_shortcutMenu = AddControls::shortcutMenu(nullptr, add);
    auto *file = new QPushButton(L(QStringLiteral("Add File…")));
    // The order here is the order in the grid. The shortcut button is in the list even while
    // hidden; arrangeAddControls leaves it out until it has names.
    m_addControls = {newCollection, website, m_shortcutMenu, file};
    auto *addBox = new QWidget(also);
    m_addGrid = new QGridLayout(addBox);
    m_addGrid->setContentsMargins(0, 0, 0, 0);
    m_addGrid->setHorizontalSpacing(4);
    m_addGrid->setVerticalSpacing(6);
    // The buttons need their parent before the first arrangement, which asks each one whether it
    // is hidden. The shortcut button was hidden explicitly, so it stays hidden when it moves to
    // the box.
    for (QPushButton *button : m_addControls)
        button->setParent(addBox);
    also->add(addBox);
    arrangeAddControls();
    // The collection is stored before its sheet opens, because the sheet is given an id to work on
    // and not an item.
    connect(newCollection, &QPushButton::clicked, this, [this] { editCollection(m_model.newCollection()); });
    connect(website, &QPushButton::clicked, this, [this, add] {
        // This sheet can live on the stack because exec() returns only after it is closed; its
        // connection ends with it.
        WebsiteSheet sheet(this);
        connect(&sheet, &WebsiteSheet::itemAdded, this, add);
        sheet.exec();
    });
    connect(file, &QPushButton::clicked, this, [this, add] { AddControls::addFiles(this, add); });
    also->add(note(L(QStringLiteral("After your apps: a website opens in your browser, a file opens. A collection fans its "
                                    "apps and items out, like a folder. You can also add from the ring: drop a link or "
                                    "file in its middle, or right-click there.")),
                   also));

    FormSection *desktops = addSection();
    m_desktops = new QCheckBox(L(QStringLiteral("Desktops")), desktops);
    desktops->add(m_desktops);
    desktops->add(note(L(QStringLiteral("Your desktops fan out from it, in order: point at one to go there. Let go on "
                                        "Desktops itself for the overview.")),
                       desktops));
    m_desktopsHint = note(L(QStringLiteral("Going to a desktop slides through the ones in between.")), desktops);
    desktops->add(m_desktopsHint);
    // The signal toggled also fires when code changes the box, so refresh() has to block it.
    connect(m_desktops, &QCheckBox::toggled, this, [this](bool on) { m_model.setDesktops(on); });

    FormSection *places = addSection();
    places->add(settingToggle(L(QStringLiteral("Folders and Trash")), Settings::placesKey, places));
    places->add(note(L(QStringLiteral("After the apps: point at a folder for its newest files, drop files on it to move "
                                      "them in, or on the Trash to throw them away.")),
                     places));
    places->add(settingToggle(L(QStringLiteral("Notification badges")), Settings::badgesKey, places));
    places->add(note(L(QStringLiteral("The counts apps announce for their launcher icons, like unread mail and messages, "
                                      "on the ring's icons too.")),
                     places));
    // Only a desktop with a dock has one to hide.
    QCheckBox *hideDock = settingToggle(L(QStringLiteral("Hide the dock")), Settings::hideDockKey, places);
    places->add(hideDock);
    QLabel *hideDockNote = note(L(QStringLiteral("Keeps the dock out of sight so you can use Ondrel instead. Turning this off, "
                                                 "or quitting Ondrel, puts your dock settings back as they were.")),
                                places);
    places->add(hideDockNote);
    showWhen(m_state.services().hasDock, {hideDock, hideDockNote}, this);

    // The signal reports every changed key, so other settings are passed over; changes to the two
    // lists come in through the state's signals below.
    connect(&platform::Preferences::standard(), &platform::Preferences::changed, this, [this](const QStringList &keys) {
        if (keys.contains(QLatin1String(Settings::appSetKey)))
            refresh();
    });
    connect(&m_state, &SettingsState::itemsChanged, this, &AppsPage::refresh);
    connect(&m_state, &SettingsState::pinnedChanged, this, &AppsPage::refresh);
    refresh();
}

void AppsPage::refresh()
{
    const AppSet set = SettingsFields::enumValue<AppSet>(QLatin1String(Settings::appSetKey));
    selectData(m_appSet, toRaw(set));
    m_appSetNote->setText(detail(set));
    m_pinnedSection->setVisible(set == AppSet::pinnedAndOpen);
    m_pinned->setPaths(m_state.pinned());
    m_items->setItems(m_state.items());
    const bool desktops = AppsModel::hasDesktops(m_state.items());
    {
        // Without the blocker, showing an item added elsewhere would check the box, emit toggled
        // and send the page's own display back to the store as an edit.
        const QSignalBlocker block(m_desktops);
        m_desktops->setChecked(desktops);
    }
    // The hint matters only while the item is on the ring and the desktop cannot be reached by a
    // direct shortcut.
    m_desktopsHint->setVisible(desktops && !m_state.services().hasDirectDesktopShortcuts());
    if (m_sheet)
        m_sheet->refresh();
}

void AppsPage::editCollection(const QString &id)
{
    // One collection sheet at a time: a second request is dropped while m_sheet is set.
    if (m_sheet)
        return;
    // The sheet gets the shortcut names known at this moment; the list is empty if the first
    // background read has not finished.
    auto *sheet = new CollectionSheet(m_model, id, m_shortcuts, this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet = sheet;
    // Unlike exec(), open() returns at once, so the sheet must be on the heap and delete itself
    // when closed.
    sheet->open();
}

void AppsPage::showEvent(QShowEvent *event)
{
    FormPage::showEvent(event);
    // Each time the section comes into view: fetch icons still missing, read the Shortcuts list again.
    for (const RingItem &item : m_state.items()) {
        // Repeating this on every show is harmless, as fetchIcon passes over items that have an
        // icon. Members are visited one level deep.
        m_model.fetchIcon(item);
        if (item.members)
            for (const RingItem &member : *item.members)
                m_model.fetchIcon(member);
    }
    loadShortcuts();
}

void AppsPage::loadShortcuts()
{
    // As a child of the page, the watcher goes away with it, so a late result cannot reach a page
    // that is gone.
    auto *watcher = new QFutureWatcher<QStringList>(this);
    // Connected before setFuture below, so that a quick result is not missed.
    connect(watcher, &QFutureWatcher<QStringList>::finished, this, [this, watcher] {
        m_shortcuts = watcher->result();
        AddControls::setShortcuts(m_shortcutMenu, m_shortcuts, [this](const RingItem &item) { m_model.add(item); });
        // New names can show or hide the shortcut button, which changes how many buttons have to
        // fit.
        arrangeAddControls();
        // The watcher is still emitting its signal here, so it is deleted later, from the event
        // loop.
        watcher->deleteLater();
    });
    // The names are read on a pool thread, which keeps the window responsive if the call is slow.
    // The function must therefore not touch widgets.
    watcher->setFuture(QtConcurrent::run(m_state.services().shortcutNames));
}

void AppsPage::resizeEvent(QResizeEvent *event)
{
    FormPage::resizeEvent(event);
    arrangeAddControls();
}

void AppsPage::arrangeAddControls()
{
    // One row of the shown controls when it fits the section, else rows of two; never a truncated button.
    QList<QPushButton *> shown;
    for (QPushButton *button : m_addControls) {
        // Every button leaves the grid first, since its cell may change; removal neither deletes
        // nor hides it. Hidden buttons are not put back, so they leave no gap.
        m_addGrid->removeWidget(button);
        if (!button->isHidden())
            shown << button;
    }
    // The 4 added per button matches the grid's horizontal spacing. Buttons 130, 110, 120 and 80
    // wide need 440 + 16 = 456, so they share one row from a page width of 456 + 64 = 520; at 519
    // they go in pairs.
    int needed = 0;
    for (QPushButton *button : shown)
        needed += button->sizeHint().width() + 4;
    const bool oneRow = needed <= width() - 64;
    for (int i = 0; i < shown.size(); ++i) {
        // The size hint as minimum width keeps the layout from squeezing a label.
        shown[i]->setMinimumWidth(shown[i]->sizeHint().width());
        if (oneRow)
            m_addGrid->addWidget(shown[i], 0, i);
        else
            m_addGrid->addWidget(shown[i], i / 2, i % 2);
    }
    // A grid keeps the stretch of columns that are no longer used. After a change from one row of
    // four to pairs, column 4 would still take a share of the width.
    for (int column = 0; column < m_addGrid->columnCount(); ++column)
        m_addGrid->setColumnStretch(column, 0);
    // The stretch goes to the empty column after the last button, column 4 for a row of four and
    // column 2 for pairs, so the buttons stay together on the leading side.
    m_addGrid->setColumnStretch(oneRow ? int(shown.size()) : 2, 1);
}
