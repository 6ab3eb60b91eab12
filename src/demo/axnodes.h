#pragma once

#include "demo/axtree.h"

#include <QHash>
#include <QList>

namespace demo {

// The numbering of a tree's elements as an AxTree hands them out: the first time an element is met it gets
// the next node, every later time the same one (elements are told apart by `Key`), so a walk can tell
// where it has been.
template <class Element, class Key>
class AxNodes final {
public:
    AxTree::Node nodeOf(const Element &element, const Key &key)
    {
        if (const auto it = m_nodes.constFind(key); it != m_nodes.cend())
            return *it;
        m_elements << element;
        m_nodes.insert(key, m_elements.size() - 1);
        return m_elements.size() - 1;
    }
    // The element of `node`; null for a node this tree never handed out.
    const Element *element(AxTree::Node node) const
    {
        return node >= 0 && node < m_elements.size() ? &m_elements[node] : nullptr;
    }

private:
    QList<Element> m_elements;
    QHash<Key, AxTree::Node> m_nodes;
};

} // namespace demo
