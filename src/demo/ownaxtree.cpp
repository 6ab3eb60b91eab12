/*
 * Answers an AxTree's queries from QAccessible's interfaces. root() and children() register the
 * interfaces they meet in m_nodes and hand out nodes for them; role(), texts() and frame() turn a
 * node back into its interface through element(), and answer nothing when that yields null. A node
 * therefore has a meaning only in the tree that handed it out.
 */
#include "demo/ownaxtree.h"

#include "demo/axroles.h"

#include <QAccessible>
#include <QCoreApplication>

namespace demo {

OwnAxTree::OwnAxTree(QObject *root) : m_root(root ? root : QCoreApplication::instance()) {}

QAccessibleInterface *OwnAxTree::element(Node node) const
{
    QAccessibleInterface *const *e = m_nodes.element(node);
    return e && *e && (*e)->isValid() ? *e : nullptr;
}

std::optional<AxTree::Node> OwnAxTree::root()
{
    QAccessibleInterface *r = QAccessible::queryAccessibleInterface(m_root);
    if (!r)
        return std::nullopt;
    return m_nodes.nodeOf(r, r);
}

std::optional<QList<AxTree::Node>> OwnAxTree::children(Node node)
{
    QAccessibleInterface *e = element(node);
    if (!e)
        return std::nullopt;
    QList<Node> list;
    for (int i = 0; i < e->childCount(); ++i)
        if (QAccessibleInterface *child = e->child(i))
            list << m_nodes.nodeOf(child, child);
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
    return element->text(QAccessible::Name);
}

QList<std::optional<QString>> OwnAxTree::texts(Node node)
{
    QAccessibleInterface *e = element(node);
    if (!e)
        return {};
    // The label comes first and the plain name last, so a control with a buddy label can be found
    // by either; without one, both are the same text.
    return {labelOf(e), e->text(QAccessible::Description), e->text(QAccessible::Value), e->text(QAccessible::Name)};
}

std::optional<geo::Rect> OwnAxTree::frame(Node node)
{
    QAccessibleInterface *e = element(node);
    if (!e)
        return std::nullopt;
    const QRect r = e->rect();
    // A QRect of zero width or height isn't valid, so an element without an area has no frame to
    // aim at.
    if (!r.isValid())
        return std::nullopt;
    return geo::Rect(r.x(), r.y(), r.width(), r.height());
}

} // namespace demo
