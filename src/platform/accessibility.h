#pragma once

#include "geo/rect.h"

#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace platform {

// Other apps' user interface as their accessibility interface exposes it: a tree of elements with a name,
// a role, a key binding and actions. Every request has a time limit of its own (0.2 s); a request that
// fails or runs out of time answers none, and callers take that as "the app exposes nothing".
class Accessibility {
public:
    struct Element {
        QString service; // the connection that exposes it
        QString path;    // the element's object path
        bool operator==(const Element &) const = default;
    };
    enum class Role { Application, Window, MenuBar, Menu, MenuItem, Separator, Other };

    virtual ~Accessibility() = default;
    // The application element of the process; none when it exposes none.
    virtual std::optional<Element> application(qint32 pid) = 0;
    virtual std::optional<QList<Element>> children(const Element &element) = 0;
    virtual std::optional<QString> name(const Element &element) = 0;
    virtual std::optional<Role> role(const Element &element) = 0;
    // The key binding of the element's first action as the toolkit writes it ("Ctrl+N", "<Control>n");
    // empty text when it has none.
    virtual std::optional<QString> keyBinding(const Element &element) = 0;
    // Performs the element's first action (a menu item's "press"). False when that fails.
    virtual bool press(const Element &element) = 0;
    // The element's role as the accessibility interface numbers it (AT-SPI's role numbers), for callers
    // that tell more roles apart than Role does.
    virtual std::optional<quint32> roleNumber(const Element &element) = 0;
    virtual std::optional<QString> description(const Element &element) = 0;
    // The element's extent on the screen, in the window system's coordinates (origin at the top-left
    // corner of the primary screen, y downwards); none for an element without one.
    virtual std::optional<geo::Rect> extents(const Element &element) = 0;
};

} // namespace platform
