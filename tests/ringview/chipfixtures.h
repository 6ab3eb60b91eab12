/*
 * Builds chips and ring entries from the few values a test cares about, leaving other fields at
 * their defaults.
 */
#pragma once

#include "ring/ringapp.h"
#include "ringview/chips/windowchip.h"

#include <QUrl>

// Small chips and ring entries for the ring view's tests.
namespace fixtures {

// The element repeats the id, or is 0 without one, so windows made without an id all share element
// 0.
inline WindowChip window(const QString &title = {}, std::optional<quint32> id = {}, bool minimized = false)
{
    WindowInfo w;
    w.title = title;
    w.id = id;
    w.element = id.value_or(0);
    w.isMinimized = minimized;
    return WindowChip(w);
}
inline WindowChip file(const QString &path = QStringLiteral("/tmp/x"))
{
    return WindowChip(WindowChip::File{QUrl::fromLocalFile(path)});
}
inline RingApp ringApp(const QString &name, std::optional<qint32> pid = {})
{
    RingApp a;
    a.name = name;
    a.stagedPID = pid;
    return a;
}
inline WindowChip app(const QString &name = QStringLiteral("A"))
{
    return WindowChip(ringApp(name));
}
// The index counts from 0 while id and number count from 1: desktop(2) has index 2, id 3 and
// number 3.
inline WindowChip desktop(int index = 0)
{
    Desktops::Tile t;
    t.id = index + 1;
    t.index = index;
    t.number = index + 1;
    return WindowChip(t);
}
inline WindowChip access()
{
    return WindowChip(WindowChip::AllowAccess{});
}
inline WindowChip more(int n)
{
    return WindowChip(WindowChip::More{n});
}
inline RingApp moreSlot(int n)
{
    return RingApp::more(n);
}

} // namespace fixtures
