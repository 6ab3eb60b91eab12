/*
 * Builds a settings form for drop results and drop actions, and keeps its rows in step with the
 * model. The first section reads and writes its two values through SettingsFields, while the
 * action rows go through m_model, which holds the order and the hidden set. The constructor makes
 * one RowList per entry of ActionsModel::sections(), so one index addresses both the section and
 * its list in fillSection. A move, a reset or a palette change rebuilds rows from the model; the
 * switch in a row just stores its new state, as the row already shows it.
 */
#include "settingsui/actionspage.h"

#include "drop/actiontiles.h"
#include "drop/resultsfolder.h"
#include "ring/brand.h"
#include "ring/localization.h"
#include "settingsui/rowlist.h"
#include "settingsui/settingsfields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// The row tiles, by appearance and action, kept for the life of the process.
QHash<bool, QHash<int, QPixmap>> &iconCache()
{
    static QHash<bool, QHash<int, QPixmap>> cache;
    return cache;
}

QPixmap tile(DropAction action, bool dark)
{
    // Indexing creates an empty inner table the first time an appearance is asked for, so the
    // reference is valid for both the lookup and the insert below.
    QHash<int, QPixmap> &tiles = iconCache()[dark];
    const auto found = tiles.constFind(int(action.value()));
    if (found != tiles.constEnd())
        return *found;
    // Asked for at 52 and given a ratio of 2, the tile takes 52 / 2 = 26 logical pixels, the size
    // fixed on the icon label in fillSection. Change these numbers together.
    QPixmap pixmap = QPixmap::fromImage(ActionTiles::icon(action, dark, 52));
    pixmap.setDevicePixelRatio(2);
    tiles.insert(int(action.value()), pixmap);
    return pixmap;
}

} // namespace

// Sums over both appearances: 3 light tiles and 2 dark ones give 5. Rebuilding rows whose tiles
// are cached leaves the sum as it is.
int ActionsPage::iconsMade()
{
    int made = 0;
    for (const auto &tiles : iconCache())
        made += int(tiles.size());
    return made;
}

ActionsPage::ActionsPage(QWidget *parent) : FormPage(parent)
{
    FormSection *results = addSection();
    m_results = new QComboBox;
    m_results->addItem(L(QStringLiteral("In the Ondrel folder")), toRaw(DropResults::ondrelFolder));
    m_results->addItem(L(QStringLiteral("Next to the original")), toRaw(DropResults::beside));
    results->addLabelled(L(QStringLiteral("Save results")), m_results);
    m_folder = new QCheckBox(L(QStringLiteral("Show the Ondrel folder on the ring")), results);
    results->add(m_folder);
    results->add(note(L(QStringLiteral("Drag files to the ring and point at Convert or Actions to do something to them on "
                                       "the way. Results go in Downloads/Ondrel, which the ring shows with your folders, "
                                       "or next to the original; the original is never changed.")),
                      results));
    // The stored values are put in before the signals are connected, so opening the page writes
    // nothing back.
    const DropResults stored = SettingsFields::enumValue<DropResults>(QLatin1String(ResultsFolder::resultsKey));
    m_results->setCurrentIndex(m_results->findData(toRaw(stored)));
    m_folder->setChecked(SettingsFields::boolValue(QLatin1String(ResultsFolder::folderOnRingKey)));
    m_folder->setEnabled(stored == DropResults::ondrelFolder);
    // Qt emits activated for a choice by the user, not for setCurrentIndex. The folder switch is
    // enabled only for results that go into that folder, and its stored value stays untouched
    // while it is disabled.
    connect(m_results, &QComboBox::activated, this, [this](int index) {
        const QString raw = m_results->itemData(index).toString();
        SettingsFields::write(QLatin1String(ResultsFolder::resultsKey), raw);
        m_folder->setEnabled(raw == toRaw(DropResults::ondrelFolder));
    });
    connect(m_folder, &QCheckBox::toggled, this,
            [](bool on) { SettingsFields::write(QLatin1String(ResultsFolder::folderOnRingKey), on); });

    const QList<ActionsModel::Section> &sections = ActionsModel::sections();
    for (int i = 0; i < sections.size(); ++i) {
        FormSection *section = addSection(sections[i].title);
        auto *rows = new RowList(section);
        rows->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        section->add(rows);
        m_sections.append(rows);
        // The index is captured by value because the connection outlives the loop. The section is
        // filled again from the model, whose order is what was stored.
        connect(rows, &RowList::moved, this, [this, i](const QList<int> &from, int to) {
            m_model.move(ActionsModel::sections()[i], from, to);
            fillSection(i);
        });
    }

    FormSection *footer = addSection();
    auto *row = new QWidget(footer);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(note(L(QStringLiteral("Drag to reorder; switched off, an action doesn't fan out.")), row), 1);
    auto *showAll = new QPushButton(L(QStringLiteral("Show All in Order")), row);
    layout->addWidget(showAll);
    footer->add(row);
    connect(showAll, &QPushButton::clicked, this, [this] {
        m_model.showAllInOrder();
        fillAll();
    });
    fillAll();
}

void ActionsPage::changeEvent(QEvent *event)
{
    // A new palette may switch between light and dark, and each has its own tiles, so the rows
    // must be made again.
    if (event->type() == QEvent::PaletteChange && !m_sections.isEmpty())
        fillAll();
    FormPage::changeEvent(event);
}

void ActionsPage::fillAll()
{
    for (int i = 0; i < m_sections.size(); ++i)
        fillSection(i);
}

void ActionsPage::fillSection(int index)
{
    const QList<DropAction> actions = m_model.rows(ActionsModel::sections()[index]);
    RowList *rows = m_sections[index];
    const bool dark = Brand::isDark(palette());
    rows->fill(int(actions.size()), [&](int i) {
        const DropAction action = actions[i];
        const QString detail = ActionsModel::detail(action);
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(4, 2, 4, 2);
        layout->setSpacing(10);
        auto *icon = new QLabel(row);
        icon->setPixmap(tile(action, dark));
        icon->setFixedSize(26, 26);
        layout->addWidget(icon);
        layout->addWidget(new QLabel(action.title(), row));
        if (!detail.isEmpty())
            layout->addWidget(secondaryText(detail, row));
        layout->addStretch();
        auto *on = new QCheckBox(row);
        // The set names what is off, so a box is checked when its action is absent from it.
        // Checking before connecting keeps a rebuild from storing anything.
        on->setChecked(!m_model.hidden().contains(action));
        // The box has no text of its own; without this name a screen reader could not tell which
        // action it switches.
        on->setAccessibleName(detail.isEmpty() ? action.title() : action.title() + QStringLiteral(", ") + detail);
        connect(on, &QCheckBox::toggled, this, [this, action](bool checked) { m_model.setOn(action, checked); });
        layout->addWidget(on);
        return row;
    });
    rows->fitHeight(QWIDGETSIZE_MAX);
}
