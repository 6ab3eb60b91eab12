#pragma once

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
};

} // namespace platform
