#pragma once

#include "demo/axnodes.h"
#include "demo/axtree.h"
#include "platform/accessibility.h"

#include <memory>

namespace demo {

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
    Node nodeOf(const platform::Accessibility::Element &element);

    std::unique_ptr<platform::Accessibility> m_accessibility;
    qint32 m_pid;
    // Elements are told apart by their connection and object path ("service path").
    AxNodes<platform::Accessibility::Element, QString> m_nodes;
};

} // namespace demo
