/*
 * Answers questions about another process's interface by passing each one to the platform's
 * accessibility object. Callers hold only nodes: root() and children() register the elements they
 * meet in m_nodes and hand out a node for each, and the other methods turn a node back into its
 * element before asking. A walk therefore starts at root().
 */
#include "demo/systemaxtree.h"

#include "demo/axroles.h"

namespace demo {

SystemAxTree::SystemAxTree(std::unique_ptr<platform::Accessibility> accessibility, qint32 pid)
    : m_accessibility(std::move(accessibility)), m_pid(pid)
{
}

SystemAxTree::~SystemAxTree() = default;

AxTree::Node SystemAxTree::nodeOf(const platform::Accessibility::Element &element)
{
    // An object path is unique only within one connection, so the key needs both parts. Neither
    // can contain a space, so two different pairs can't give the same key.
    return m_nodes.nodeOf(element, element.service + u' ' + element.path);
}

std::optional<AxTree::Node> SystemAxTree::root()
{
    const std::optional<platform::Accessibility::Element> app = m_accessibility->application(m_pid);
    if (!app)
        return std::nullopt;
    return nodeOf(*app);
}

std::optional<QList<AxTree::Node>> SystemAxTree::children(Node node)
{
    const platform::Accessibility::Element *e = m_nodes.element(node);
    // A node that m_nodes doesn't know ends as nullopt, just like a query that failed; an empty
    // list from the platform stays an empty list.
    const std::optional<QList<platform::Accessibility::Element>> kids =
        e ? m_accessibility->children(*e) : std::nullopt;
    if (!kids)
        return std::nullopt;
    QList<Node> list;
    for (const platform::Accessibility::Element &kid : *kids)
        list << nodeOf(kid);
    return list;
}

std::optional<QString> SystemAxTree::role(Node node)
{
    const platform::Accessibility::Element *e = m_nodes.element(node);
    const std::optional<quint32> number = e ? m_accessibility->roleNumber(*e) : std::nullopt;
    if (!number)
        return std::nullopt;
    return AxRoles::fromAtSpi(*number);
}

QList<std::optional<QString>> SystemAxTree::texts(Node node)
{
    const platform::Accessibility::Element *e = m_nodes.element(node);
    if (!e)
        return {};
    // The order is title, description, value.
    return {m_accessibility->name(*e), m_accessibility->description(*e), std::nullopt};
}

std::optional<geo::Rect> SystemAxTree::frame(Node node)
{
    const platform::Accessibility::Element *e = m_nodes.element(node);
    return e ? m_accessibility->extents(*e) : std::nullopt;
}

} // namespace demo
