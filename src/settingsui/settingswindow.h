#pragma once

#include "ring/ringitems.h"
#include "ring/websiteicons.h"
#include "settingsui/settingsservices.h"
#include "settingsui/settingstab.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QTabWidget;
class SettingsState;

// The page the Settings window shows, for the whole process: switching a tab writes it, and writing it
// switches the page of an open window. It keeps the last page after the window closes.
class SettingsNavigation final : public QObject {
    Q_OBJECT
public:
    static SettingsNavigation &shared();
    SettingsTab tab() const { return m_tab; }
    void setTab(SettingsTab tab);

signals:
    void tabChanged(SettingsTab tab);

private:
    SettingsNavigation() = default;
    SettingsTab m_tab = SettingsTab::general;
};

// The Settings window's content: six pages in tabs over one SettingsState, 520 × 600 points. Made when the
// window opens and dropped when it closes, so every value is read again the next time.
class SettingsView final : public QWidget {
    Q_OBJECT
public:
    SettingsView(const SettingsServices &services, RingItems::IconService icons, QWidget *parent = nullptr);
    ~SettingsView() override;

    SettingsState &state() const { return *m_state; }
    QTabWidget *tabs() const { return m_tabs; }
    // The page widget of a tab.
    QWidget *page(SettingsTab tab) const;

private:
    SettingsState *m_state = nullptr;
    QTabWidget *m_tabs = nullptr;
};

// The Settings window: one per owner (the windows copy keeps one for its life; the ring process makes one
// on first use). show() makes the window when there is none and brings it forward on a page; closing it
// drops the window and its view, and 2 s later hands freed memory back to the system.
class SettingsWindow final : public QObject {
    Q_OBJECT
public:
    // The in-process notice that asks for a page of Settings (its object: the page's raw value).
    static constexpr const char *openNotification = "OndrelOpenSettings";
    static constexpr int width = 520;
    static constexpr int height = 600;

    explicit SettingsWindow(SettingsServices services = {}, RingItems::IconService icons = RingItems::websiteIcons(),
                            QObject *parent = nullptr);
    ~SettingsWindow() override;

    void show(SettingsTab tab);
    void close();
    // The open window, or null.
    SettingsView *window() const { return m_window; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SettingsServices m_services;
    RingItems::IconService m_icons;
    QPointer<SettingsView> m_window;
};
