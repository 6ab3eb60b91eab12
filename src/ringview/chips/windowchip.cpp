/*
 * Gives a chip its text and picture by visiting the kind it holds, and turns an app's listed
 * windows into chips. The chips made here have zero frames and angles until a layout places them.
 */
#include "ringview/chips/windowchip.h"

#include "ring/appicons.h"
#include "ring/localization.h"
#include "ring/ringitems.h"

namespace {
// Merges several lambdas into one visitor; overload resolution then picks the one for the kind
// held.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;
} // namespace

QString WindowChip::title() const
{
    // There is no catch-all here, so a kind added to the variant does not compile until it gets a
    // text. icon() has one, and a new kind silently gets an empty picture there.
    return std::visit(
        Overloaded{
            [](const WindowInfo &w) { return w.title.isEmpty() ? L(QStringLiteral("Untitled window")) : w.title; },
            [](const More &m) { return L(QStringLiteral("%@ more windows"), m.count); },
            [](const RingApp &a) { return a.name; },
            [](const File &f) { return f.url.fileName(); },
            [](const Reveal &) { return L(QStringLiteral("Open Folder")); },
            [](const RingItem &i) { return i.name; },
            [](const Action &a) { return a.title; },
            [](const Desktops::Tile &t) { return t.title(); },
            [](const AllowAccess &) { return L(QStringLiteral("Allow Accessibility to pick a window…")); },
        },
        kind);
}

bool WindowChip::isMinimized() const
{
    const WindowInfo *w = std::get_if<WindowInfo>(&kind);
    return w && w->isMinimized;
}

QIcon WindowChip::icon(bool dark) const
{
    return std::visit(Overloaded{
                          [](const RingApp &a) { return a.icon; },
                          [](const File &f) { return AppSource::icon(f.url); },
                          [](const Reveal &r) { return AppSource::icon(r.url); },
                          [](const RingItem &i) { return RingItems::icon(i); },
                          [dark](const Action &a) { return a.icon ? a.icon(dark) : QIcon(); },
                          [](const auto &) { return QIcon(); },
                      },
                      kind);
}

std::optional<QList<WindowChip>> WindowChip::chips(qint32 pid, const QHash<qint32, QList<WindowInfo>> &windows,
                                                   const QHash<qint32, int> &counts, bool trusted)
{
    const auto count = counts.constFind(pid);
    // Tested before `trusted`, so an app with a single window never brings up the access chip.
    if (count == counts.cend() || *count < 2)
        return std::nullopt;
    if (!trusted)
        return QList<WindowChip>{WindowChip(AllowAccess{})};
    // A pid missing from the hash yields an empty list and ends in the same result as one listed
    // window, even if the count was 3.
    const QList<WindowInfo> listed = windows.value(pid);
    if (listed.size() < 2)
        return std::nullopt;
    QList<WindowChip> out;
    for (const WindowInfo &w : listed)
        out.append(WindowChip(w));
    return out;
}
