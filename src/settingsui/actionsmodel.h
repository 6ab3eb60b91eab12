#pragma once

#include "drop/dropaction.h"

#include <QList>
#include <QSet>
#include <QString>

// What the Actions page edits: which drop actions fan out (the hidden set) and their order, shown in family
// sections. The order always names every action: the saved order first, then every action it does not
// name, in catalogue order. Moves stay inside a section and count only the rows shown.
class ActionsModel final {
public:
    struct Section {
        QString title;
        QList<DropAction::Family> families;
        bool holds(DropAction action) const { return families.contains(action.family()); }
    };
    // The family sections, in page order, titles localised.
    static const QList<Section> &sections();
    // The saved order completed with the actions it lacks, in catalogue order.
    static QList<DropAction> completed(const std::optional<QList<DropAction>> &saved);
    // The whole order after moving rows of one section (offsets counted within the section): the section's
    // actions take the section's places in their new sequence; no other action moves.
    static QList<DropAction> movedWithin(const QList<DropAction> &order, const Section &section, const QList<int> &from,
                                         int to);

    // Reads the hidden set and the order from the store.
    ActionsModel();

    const QSet<DropAction> &hidden() const { return m_hidden; }
    const QList<DropAction> &order() const { return m_order; }
    // The section's rows: its actions in the order's sequence, without those this desktop never offers (they
    // stay in the stored order, which names every action).
    QList<DropAction> rows(const Section &section) const;
    // What tells a row apart from another of its section with the same title: the files the action works on;
    // empty for a row whose title is its own.
    static QString detail(DropAction action);

    // Switches an action on or off and stores the hidden set.
    void setOn(DropAction action, bool on);
    // Moves rows of a section and stores the complete order.
    void move(const Section &section, const QList<int> &from, int to);
    // Everything on, catalogue order: an empty hidden list is stored and the saved order removed.
    void showAllInOrder();

private:
    QSet<DropAction> m_hidden;
    QList<DropAction> m_order;
};
