#pragma once

#include "ring/ringitem.h"
#include "settingsui/editablerows.h"

#include <vector>

// The editable list of ring items: each row shows the item's icon, its name, a line saying what it is
// (when that differs from the name), "Edit…" on a collection and a remove button; rows are dragged to
// reorder.
class RingItemList final : public EditableRows {
    Q_OBJECT
public:
    explicit RingItemList(QWidget *parent = nullptr);

    // The line under an item's name: a website's host (its value when it has none), "Shortcuts", "File",
    // "App", "%@ in it" with a collection's member count, "Overview" for the Desktops item.
    static QString detail(const RingItem &item);

    void setItems(const std::vector<RingItem> &items);
    const std::vector<RingItem> &items() const { return m_items; }

signals:
    void editRequested(const RingItem &item);
    void removeRequested(const RingItem &item);

private:
    QWidget *row(const RingItem &item);

    std::vector<RingItem> m_items;
};
