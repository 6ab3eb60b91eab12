#pragma once

#include <QList>

#include <algorithm>
#include <vector>

// The standard move within a list, as a list view reports a drag: the rows at `from` (offsets into the
// list, in any order) are taken out and put, in their old order, before the element that was at offset `to`
// (the list's length puts them at the end). Offsets outside the list are ignored.
template <class T>
QList<T> movedRows(const QList<T> &list, QList<int> from, int to)
{
    std::sort(from.begin(), from.end());
    from.erase(std::unique(from.begin(), from.end()), from.end());
    QList<T> moving, staying;
    int insertAt = 0;
    for (int i = 0; i < list.size(); ++i) {
        if (from.contains(i)) {
            moving.append(list[i]);
        } else {
            if (i < to)
                ++insertAt;
            staying.append(list[i]);
        }
    }
    for (int i = 0; i < moving.size(); ++i)
        staying.insert(insertAt + i, moving[i]);
    return staying;
}

template <class T>
std::vector<T> movedRows(const std::vector<T> &list, const QList<int> &from, int to)
{
    const QList<T> moved = movedRows(QList<T>(list.begin(), list.end()), from, to);
    return std::vector<T>(moved.begin(), moved.end());
}
