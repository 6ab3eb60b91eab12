/*
 * Two accessibility trees that number elements the same way: a node is an index into a list that
 * grows as elements are first met, and a hash finds the index again on later meetings. A node
 * therefore means something only to the tree object that issued it, and stays the same for that
 * object's lifetime. The own tree identifies elements by interface pointer and the system tree by
 * service and path. Neither overrides subrole, so an axSearch that asks for one finds nothing in
 * them.
 */
#include "demo/axtrees.h"

#include "demo/axroles.h"
#include "platform/accessibility.h"

#include <QAccessible>
#include <QCoreApplication>

namespace demo {

// The fallback needs the application object to exist already, since instance() is null before
// that.
OwnAxTree::OwnAxTree(QObject *root) : m_root(root ? root : QCoreApplication::instance()) {}

AxTree::Node OwnAxTree::nodeOf(QAccessibleInterface *element)
{
    if (const auto it = m_nodes.constFind(element); it != m_nodes.cend())
        return *it;
    m_elements << element;
    // The element is appended first, so size() - 1 is its index: the first element gets 0, the
    // second 1.
    m_nodes.insert(element, m_elements.size() - 1);
    return m_elements.size() - 1;
}

QAccessibleInterface *OwnAxTree::element(Node node) const
{
    // A node outside the list and an interface that reports itself invalid both give null, which
    // the callers turn into none or an empty list.
    QAccessibleInterface *e = node >= 0 && node < m_elements.size() ? m_elements[node] : nullptr;
    return e && e->isValid() ? e : nullptr;
}

std::optional<AxTree::Node> OwnAxTree::root()
{
    QAccessibleInterface *r = QAccessible::queryAccessibleInterface(m_root);
    if (!r)
        return std::nullopt;
    return nodeOf(r);
}

std::optional<QList<AxTree::Node>> OwnAxTree::children(Node node)
{
    QAccessibleInterface *e = element(node);
    if (!e)
        return std::nullopt;
    QList<Node> list;
    // Null children are skipped, so the list can be shorter than childCount().
    for (int i = 0; i < e->childCount(); ++i)
        if (QAccessibleInterface *child = e->child(i))
            list << nodeOf(child);
    return list;
}

std::optional<QString> OwnAxTree::role(Node node)
{
    QAccessibleInterface *e = element(node);
    if (!e)
        return std::nullopt;
    return AxRoles::fromQt(e->role());
}

QString labelOf(QAccessibleInterface *element)
{
    // On Linux a control's label is a relation (a buddy label), not its name, which is its text.
    for (const auto &[other, relation] : element->relations(QAccessible::Label))
        if (other && !other->text(QAccessible::Name).isEmpty())
            return other->text(QAccessible::Name);
    // Also reached when there are labelling elements but none of them has a name.
    return element->text(QAccessible::Name);
}

QList<std::optional<QString>> OwnAxTree::texts(Node node)
{
    QAccessibleInterface *e = element(node);
    if (!e)
        return {};
    // The name comes last as an extra text, so a search by title can match either a control's
    // label or its own text. Without a label the name appears twice, first and last.
    return {labelOf(e), e->text(QAccessible::Description), e->text(QAccessible::Value), e->text(QAccessible::Name)};
}

std::optional<geo::Rect> OwnAxTree::frame(Node node)
{
    QAccessibleInterface *e = element(node);
    if (!e)
        return std::nullopt;
    const QRect r = e->rect();
    // A QRect with zero width or height is not valid, so such an element has no frame.
    if (!r.isValid())
        return std::nullopt;
    return geo::Rect(r.x(), r.y(), r.width(), r.height());
}

struct SystemAxTree::Elements {
    QList<platform::Accessibility::Element> list;
    QHash<QString, Node> nodes; // "service path" → node

    Node nodeOf(const platform::Accessibility::Element &e)
    {
        // Elements arrive as fresh values on each call, so identity rests on this string: the same
        // service and path give the same node however often the element is fetched.
        const QString key = e.service + u' ' + e.path;
        if (const auto it = nodes.constFind(key); it != nodes.cend())
            return *it;
        list << e;
        nodes.insert(key, list.size() - 1);
        return list.size() - 1;
    }
};

SystemAxTree::SystemAxTree(std::unique_ptr<platform::Accessibility> accessibility, qint32 pid)
    : m_accessibility(std::move(accessibility)), m_pid(pid), m_elements(std::make_unique<Elements>())
{
}

// Defined here because Elements and platform::Accessibility are incomplete types in the header,
// and unique_ptr needs the full types to delete them.
SystemAxTree::~SystemAxTree() = default;

std::optional<AxTree::Node> SystemAxTree::root()
{
    const std::optional<platform::Accessibility::Element> app = m_accessibility->application(m_pid);
    if (!app)
        return std::nullopt;
    return m_elements->nodeOf(*app);
}

std::optional<QList<AxTree::Node>> SystemAxTree::children(Node node)
{
    // The node is used as an index without a check of its own, here and in the other reads, so it
    // must come from this object's root() or children().
    const std::optional<QList<platform::Accessibility::Element>> kids = m_accessibility->children(m_elements->list.at(node));
    if (!kids)
        return std::nullopt;
    QList<Node> list;
    for (const platform::Accessibility::Element &kid : *kids)
        list << m_elements->nodeOf(kid);
    return list;
}

std::optional<QString> SystemAxTree::role(Node node)
{
    const std::optional<quint32> number = m_accessibility->roleNumber(m_elements->list.at(node));
    if (!number)
        return std::nullopt;
    return AxRoles::fromAtSpi(*number);
}

QList<std::optional<QString>> SystemAxTree::texts(Node node)
{
    const platform::Accessibility::Element &e = m_elements->list.at(node);
    // The empty third entry keeps the place of the value in the order that AxTree promises.
    return {m_accessibility->name(e), m_accessibility->description(e), std::nullopt};
}

std::optional<geo::Rect> SystemAxTree::frame(Node node)
{
    return m_accessibility->extents(m_elements->list.at(node));
}

} // namespace demo
