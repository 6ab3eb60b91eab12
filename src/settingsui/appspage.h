#pragma once

#include "settingsui/appsmodel.h"
#include "settingsui/formparts.h"

#include <QPointer>
#include <QStringList>

#include "settingsui/collectionsheet.h"
class PinnedRows;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class RingItemList;
class SettingsState;

// The Apps page: which apps the ring shows, the pinned list, the user's own ring items with their sheets,
// the Desktops item, places, badges and hiding the dock.
class AppsPage final : public FormPage {
    Q_OBJECT
public:
    AppsPage(SettingsState &state, RingItems::IconService icons, QWidget *parent = nullptr);

    AppsModel &model() { return m_model; }
    QComboBox *appSetPicker() const { return m_appSet; }
    FormSection *pinnedSection() const { return m_pinnedSection; }
    RingItemList *itemList() const { return m_items; }
    QCheckBox *desktopsToggle() const { return m_desktops; }
    // The collection sheet while one is open.
    CollectionSheet *collectionSheet() const { return m_sheet; }
    const QStringList &shortcuts() const { return m_shortcuts; }

    // Opens the collection sheet on a collection (what "New Collection…" and "Edit…" do).
    void editCollection(const QString &id);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void arrangeAddControls();
    void loadShortcuts();

    SettingsState &m_state;
    AppsModel m_model;
    QComboBox *m_appSet = nullptr;
    QLabel *m_appSetNote = nullptr;
    FormSection *m_pinnedSection = nullptr;
    PinnedRows *m_pinned = nullptr;
    RingItemList *m_items = nullptr;
    QGridLayout *m_addGrid = nullptr;
    QList<QPushButton *> m_addControls;
    QPushButton *m_shortcutMenu = nullptr;
    QCheckBox *m_desktops = nullptr;
    QWidget *m_desktopsHint = nullptr;
    QStringList m_shortcuts;
    QPointer<CollectionSheet> m_sheet;
};
