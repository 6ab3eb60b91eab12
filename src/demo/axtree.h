#pragma once

#include "geo/rect.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace demo {

// One process's accessibility elements as the demo's lookups walk them. Elements are numbered by the tree:
// the same element always has the same node, so a walk can tell where it has been. Roles are the names the
// lookups use ("AXRadioButton", "AXPopUpButton", …; see axroles.h); frames are in event coordinates.
class AxTree {
public:
    using Node = qsizetype;
    virtual ~AxTree() = default;
    // The start of a walk (the application); none when the process exposes nothing.
    virtual std::optional<Node> root() = 0;
    // The element's children in its order; none when they cannot be read.
    virtual std::optional<QList<Node>> children(Node node) = 0;
    // The element's role; none when it cannot be read.
    virtual std::optional<QString> role(Node node) = 0;
    // The element's subrole; none where the tree has none.
    virtual std::optional<QString> subrole(Node) { return std::nullopt; }
    // Its title, description and value, in this order, each none when it is not a text or cannot be read.
    virtual QList<std::optional<QString>> texts(Node node) = 0;
    virtual std::optional<geo::Rect> frame(Node node) = 0;
};

// How far a walk may go: elements deeper than `depth` are examined but not expanded, at most `count`
// distinct elements are examined, and the walk gives up after `seconds` (measured with `now`).
struct AxLimits {
    int depth = 14;
    int count = 4000;
    double seconds = 5.0;
    std::function<double()> now;
};

// The first element, breadth-first, whose role is one of `roles`, whose subrole is `subrole` when one is
// given, one of whose texts begins with `title` when one is given (an empty title matches any text), and
// whose frame is wider than 0: its frame. None when the walk ends without one.
std::optional<geo::Rect> axSearch(AxTree &tree, const QStringList &roles, const std::optional<QString> &title,
                                  const std::optional<QString> &subrole, const AxLimits &limits);

// The lines of a dump of the tree, breadth-first, at most `maxLines`: "  sys " + role + " " + the first two
// non-empty texts as a list, for every element with a text that is not static text.
QStringList axDump(AxTree &tree, int maxLines, const AxLimits &limits);

// A list as the check prints it: ["a", "b\"c"].
QString quotedList(const QStringList &items);

} // namespace demo
