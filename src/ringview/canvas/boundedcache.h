#pragma once

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <optional>

// A cache of at most `capacity` entries, guarded for the pool thread that may paint a frame while the main
// thread reads. When it is full it starts over rather than tracking use: what a ring draws is made again in
// one frame, and a long session never piles entries up.
template <class Key, class Value>
class BoundedCache final {
public:
    explicit BoundedCache(qsizetype capacity) : m_capacity(capacity) {}
    BoundedCache(const BoundedCache &) = delete;
    BoundedCache &operator=(const BoundedCache &) = delete;

    std::optional<Value> get(const Key &key) const
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_entries.constFind(key);
        if (it == m_entries.constEnd())
            return std::nullopt;
        return *it;
    }

    void put(const Key &key, Value value)
    {
        QMutexLocker lock(&m_mutex);
        if (m_entries.size() >= m_capacity && !m_entries.contains(key))
            m_entries.clear();
        m_entries.insert(key, std::move(value));
    }

    void clear()
    {
        QMutexLocker lock(&m_mutex);
        m_entries.clear();
    }

    qsizetype size() const
    {
        QMutexLocker lock(&m_mutex);
        return m_entries.size();
    }

private:
    mutable QMutex m_mutex;
    QHash<Key, Value> m_entries;
    qsizetype m_capacity;
};
