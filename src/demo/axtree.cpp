/*
 * Both lookups share one breadth-first walk: axSearch ends it at the first element that passes its
 * filters, axDump when it has enough lines. The walk hands a node to the visitor before it asks
 * for that node's children, so an element that ends the walk is not expanded. Results leave
 * through variables the visitors capture by reference, so lines gathered before a limit strikes
 * are still returned. quotedList formats the texts of a dump line.
 */
#include "demo/axtree.h"

#include <QQueue>
#include <QSet>

namespace demo {

namespace {

// Breadth-first over distinct elements within the limits; `visit` returns true to end the walk.
void walk(AxTree &tree, const AxLimits &limits, const std::function<bool(AxTree::Node, int depth)> &visit)
{
    const std::optional<AxTree::Node> root = tree.root();
    if (!root)
        return;
    // Without a `now` function the time limit is off, and only depth and count bound the walk.
    const double begun = limits.now ? limits.now() : 0;
    QQueue<std::pair<AxTree::Node, int>> queue;
    queue.enqueue({*root, 0});
    QSet<AxTree::Node> visited;
    while (!queue.isEmpty() && visited.size() < limits.count) {
        // Time is checked between elements, so one slow call into the tree can run past the limit
        // before the walk notices.
        if (limits.now && limits.now() - begun > limits.seconds)
            return;
        const auto [node, depth] = queue.dequeue();
        // An element reached through two parents, or through a cycle, can be queued more than
        // once. Repeats are dropped here and do not use up `count`; the queue order means the
        // first visit has the smallest depth.
        if (visited.contains(node))
            continue;
        visited.insert(node);
        if (visit(node, depth))
            return;
        // With a limit of 14, an element at depth 13 is still expanded; its children at depth 14
        // are visited, but theirs are not queued.
        if (depth <= limits.depth - 1)
            if (const std::optional<QList<AxTree::Node>> kids = tree.children(node))
                for (AxTree::Node kid : *kids)
                    queue.enqueue({kid, depth + 1});
    }
}

} // namespace

std::optional<geo::Rect> axSearch(AxTree &tree, const QStringList &roles, const std::optional<QString> &title,
                                  const std::optional<QString> &subrole, const AxLimits &limits)
{
    std::optional<geo::Rect> found;
    walk(tree, limits, [&](AxTree::Node node, int) {
        const std::optional<QString> role = tree.role(node);
        if (!role || !roles.contains(*role))
            return false;
        // An element without a subrole compares as none, which never equals a given subrole.
        if (subrole && tree.subrole(node) != subrole)
            return false;
        if (title) {
            bool matched = false;
            for (const std::optional<QString> &text : tree.texts(node))
                if (text && text->startsWith(*title)) {
                    matched = true;
                    break;
                }
            if (!matched)
                return false;
        }
        const std::optional<geo::Rect> frame = tree.frame(node);
        // A match without a usable width does not end the search, so a later element with the same
        // role and title can still be found.
        if (!frame || frame->width() <= 0)
            return false;
        found = frame;
        return true;
    });
    return found;
}

QStringList axDump(AxTree &tree, int maxLines, const AxLimits &limits)
{
    QStringList lines;
    walk(tree, limits, [&](AxTree::Node node, int) {
        // An unreadable role becomes "?", so an element that has texts is still listed.
        const QString role = tree.role(node).value_or(QStringLiteral("?"));
        QStringList texts;
        for (const std::optional<QString> &text : tree.texts(node))
            if (text && !text->isEmpty())
                texts << *text;
        if (!texts.isEmpty() && role != QLatin1String("AXStaticText"))
            lines << QStringLiteral("  sys ") + role + u' ' + quotedList(texts.mid(0, 2));
        return lines.size() >= maxLines;
    });
    return lines;
}

QString quotedList(const QStringList &items)
{
    QStringList quoted;
    for (const QString &item : items) {
        QString q = QStringLiteral("\"");
        for (QChar c : item) {
            if (c == u'"' || c == u'\\')
                q += u'\\' + QString(c);
            else if (c == u'\n')
                q += QStringLiteral("\\n");
            else if (c == u'\t')
                q += QStringLiteral("\\t");
            else if (c == u'\r')
                q += QStringLiteral("\\r");
            else if (c.unicode() < 0x20)
                q += QStringLiteral("\\u{%1}").arg(c.unicode(), 0, 16);
            else
                q += c;
        }
        quoted << q + u'"';
    }
    return u'[' + quoted.join(QStringLiteral(", ")) + u']';
}

} // namespace demo
