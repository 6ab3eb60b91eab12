#pragma once

#include "demo/axtree.h"

#include <QHash>
#include <QList>

#include <memory>

class QAccessibleInterface;
class QObject;

namespace platform {
class Accessibility;
}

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
    Node nodeOf(QAccessibleInterface *element);
    QAccessibleInterface *element(Node node) const;
    QObject *m_root;
    QList<QAccessibleInterface *> m_elements;
    QHash<QAccessibleInterface *, Node> m_nodes;
};

// Another process's tree through the platform's accessibility interface (AT-SPI). The title is the
// element's name and the description its description; a value is not read.
class SystemAxTree final : public AxTree {
public:
    SystemAxTree(std::unique_ptr<platform::Accessibility> accessibility, qint32 pid);
    ~SystemAxTree() override;
    std::optional<Node> root() override;
    std::optional<QList<Node>> children(Node node) override;
    std::optional<QString> role(Node node) override;
    QList<std::optional<QString>> texts(Node node) override;
    std::optional<geo::Rect> frame(Node node) override;

private:
    struct Elements;
    std::unique_ptr<platform::Accessibility> m_accessibility;
    qint32 m_pid;
    std::unique_ptr<Elements> m_elements;
};

} // namespace demo
