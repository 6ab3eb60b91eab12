#pragma once

#include "demo/axnodes.h"
#include "demo/axtree.h"

class QAccessibleInterface;
class QObject;

namespace demo {

// The label of an element of this process: the text of what labels it, else its name.
QString labelOf(QAccessibleInterface *element);

// The accessibility tree of this process, in process: QAccessible's interfaces from `root` down (the
// application when none is given). Main thread only.
class OwnAxTree final : public AxTree {
public:
    explicit OwnAxTree(QObject *root = nullptr);
    std::optional<Node> root() override;
    std::optional<QList<Node>> children(Node node) override;
    std::optional<QString> role(Node node) override;
    QList<std::optional<QString>> texts(Node node) override;
    std::optional<geo::Rect> frame(Node node) override;

private:
    // The element of `node` while it is still valid, else null.
    QAccessibleInterface *element(Node node) const;
    QObject *m_root;
    AxNodes<QAccessibleInterface *, QAccessibleInterface *> m_nodes;
};

} // namespace demo
