/*
 * Keeps one order of all drop actions and a set of hidden ones, and presents them as sections
 * chosen by family. Both are loaded from ActionChoices on construction, and each change is written
 * back at once. Sections have no order of their own: rows() filters the common order, and a move
 * within a section is woven back into it.
 */
#include "settingsui/actionsmodel.h"

#include "drop/actionchoices.h"
#include "drop/availability.h"
#include "ring/localization.h"
#include "settingsui/listmoves.h"

namespace {

// A row of the section: an action of its families that this desktop can offer. An action it never offers
// keeps its place in the order but is not shown, so a move counts only the rows the user sees.
bool shows(const ActionsModel::Section &section, DropAction action)
{
    return section.holds(action) && Availability::offeredHere(action);
}

} // namespace

const QList<ActionsModel::Section> &ActionsModel::sections()
{
    using F = DropAction::Family;
    // Built on the first call, so the titles keep the wording L gave them then.
    static const QList<Section> all{
        {L(QStringLiteral("Images")), {F::image}},
        {L(QStringLiteral("PDFs")), {F::pdf}},
        {L(QStringLiteral("Video")), {F::video}},
        {L(QStringLiteral("Audio")), {F::audio}},
        {L(QStringLiteral("Documents")), {F::document}},
        {L(QStringLiteral("Presentations")), {F::slides}},
        {L(QStringLiteral("Spreadsheets")), {F::sheet}},
        {L(QStringLiteral("Subtitles")), {F::subtitles}},
        {L(QStringLiteral("Editors")), {F::edit}},
        {L(QStringLiteral("Any file")), {F::text, F::archive, F::airDrop, F::mail, F::messages}},
    };
    return all;
}

// Saved actions come first and missing ones follow in allCases order: with cases A, B, C, a saved
// C, A becomes C, A, B. Nothing saved gives allCases itself.
QList<DropAction> ActionsModel::completed(const std::optional<QList<DropAction>> &saved)
{
    QList<DropAction> order = saved.value_or(QList<DropAction>{});
    for (DropAction action : DropAction::allCases())
        if (!order.contains(action))
            order.append(action);
    return order;
}

// Only the places held by shown rows are refilled; other actions stay where they are. If A, B, C
// are shown in A, X, B, Y, C and C moves to the front, the result is C, X, A, Y, B. This needs
// movedRows to return as many rows as it was given.
QList<DropAction> ActionsModel::movedWithin(const QList<DropAction> &order, const Section &section,
                                            const QList<int> &from, int to)
{
    QList<DropAction> mine;
    for (DropAction action : order)
        if (shows(section, action))
            mine.append(action);
    const QList<DropAction> moved = movedRows(mine, from, to);
    QList<DropAction> result;
    qsizetype next = 0;
    for (DropAction action : order)
        result.append(shows(section, action) ? moved[next++] : action);
    return result;
}

ActionsModel::ActionsModel() : m_hidden(ActionChoices::hidden()), m_order(completed(ActionChoices::order())) {}

// Uses the same filter as movedWithin, so a row's index here is the index move() expects.
QList<DropAction> ActionsModel::rows(const Section &section) const
{
    QList<DropAction> mine;
    for (DropAction action : m_order)
        if (shows(section, action))
            mine.append(action);
    return mine;
}

QString ActionsModel::detail(DropAction action)
{
    // The two redaction editors share their title and their section; one works on pictures, the other on
    // films.
    switch (action.value()) {
    case DropAction::redact:
        return L(QStringLiteral("Images"));
    case DropAction::videoRedact:
        return L(QStringLiteral("Video"));
    default:
        return {};
    }
}

// The order is left alone, so an action switched on again returns to its old place.
void ActionsModel::setOn(DropAction action, bool on)
{
    if (on)
        m_hidden.remove(action);
    else
        m_hidden.insert(action);
    ActionChoices::setHidden(m_hidden);
}

void ActionsModel::move(const Section &section, const QList<int> &from, int to)
{
    m_order = movedWithin(m_order, section, from, to);
    ActionChoices::setOrder(m_order);
}

// Clears the saved order instead of storing the default one; completed() turns a missing order
// into the same allCases.
void ActionsModel::showAllInOrder()
{
    m_hidden.clear();
    m_order = DropAction::allCases();
    ActionChoices::setHidden({});
    ActionChoices::setOrder(std::nullopt);
}
