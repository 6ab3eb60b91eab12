#pragma once

#include "platform/accessibility.h"

#include <QHash>
#include <QStringList>

namespace platform {

// An accessibility tree in memory. Nodes are named by their path; `add` links a node under its parent.
// Presses are recorded; every request counts, so tests can see how much was asked.
class FakeAccessibility final : public Accessibility {
public:
    struct Node {
        QString name;
        Role role = Role::Other;
        QString keyBinding;
        QStringList children; // paths
        quint32 roleNumber = 0;
        QString description;
        std::optional<geo::Rect> extents;
    };
    QHash<qint32, QString> apps; // process → the path of its application node
    QHash<QString, Node> nodes;
    QStringList pressed;
    QStringList unreadable; // paths whose every request fails, as a request that timed out
    int requests = 0;

    // Adds a node under `parent` (empty for none) and returns its path.
    QString add(const QString &parent, const QString &name, Role role, const QString &keyBinding = {})
    {
        const QString path = QStringLiteral("/n%1").arg(nodes.size());
        nodes.insert(path, Node{name, role, keyBinding, {}, 0, {}, std::nullopt});
        if (!parent.isEmpty())
            nodes[parent].children << path;
        return path;
    }
    static Element element(const QString &path) { return Element{QStringLiteral(":1.7"), path}; }

    std::optional<Element> application(qint32 pid) override
    {
        ++requests;
        if (!apps.contains(pid))
            return std::nullopt;
        return element(apps.value(pid));
    }
    std::optional<QList<Element>> children(const Element &e) override
    {
        const Node *n = node(e);
        if (!n)
            return std::nullopt;
        QList<Element> list;
        for (const QString &path : n->children)
            list << element(path);
        return list;
    }
    std::optional<QString> name(const Element &e) override
    {
        const Node *n = node(e);
        return n ? std::optional(n->name) : std::nullopt;
    }
    std::optional<Role> role(const Element &e) override
    {
        const Node *n = node(e);
        return n ? std::optional(n->role) : std::nullopt;
    }
    std::optional<QString> keyBinding(const Element &e) override
    {
        const Node *n = node(e);
        return n ? std::optional(n->keyBinding) : std::nullopt;
    }
    std::optional<quint32> roleNumber(const Element &e) override
    {
        const Node *n = node(e);
        return n ? std::optional(n->roleNumber) : std::nullopt;
    }
    std::optional<QString> description(const Element &e) override
    {
        const Node *n = node(e);
        return n ? std::optional(n->description) : std::nullopt;
    }
    std::optional<geo::Rect> extents(const Element &e) override
    {
        const Node *n = node(e);
        return n ? n->extents : std::nullopt;
    }
    bool press(const Element &e) override
    {
        const Node *n = node(e);
        if (!n)
            return false;
        pressed << n->name;
        return true;
    }

private:
    const Node *node(const Element &e)
    {
        ++requests;
        if (unreadable.contains(e.path))
            return nullptr;
        const auto it = nodes.constFind(e.path);
        return it == nodes.cend() ? nullptr : &*it;
    }
};

} // namespace platform
