#pragma once

// A list of change-notifying records whose changes are reported through the
// list's own notifier. A record that holds such a list uses that notifier
// as its own, so a change of an element is the owner's change and the owner
// needs no copy or move code of its own.
//
// Every operation that adds or removes elements re-links them, and elements
// reordered in place (swap, sort through the mutable iterators) keep their
// links, so the list only ever hears the elements it holds: an element
// taken out (by copy or move) or removed is no longer heard. Copying the list copies its elements
// (each copy with its own, fresh notifier); the copy's listeners are empty.
// The list operations themselves do not notify; the owner's operations do.
//
// T needs `const ChangeNotifier &changes() const`.

#include "core/models/change_notifier.h"

#include <QtGlobal>
#include <algorithm>
#include <vector>

namespace velto {

template <typename T>
class NotifyingList {
public:
    using value_type = T;
    using const_iterator = typename std::vector<T>::const_iterator;
    using iterator = typename std::vector<T>::iterator;

    NotifyingList() = default;
    NotifyingList(std::vector<T> items) : m_items(std::move(items)) { relink(); }
    NotifyingList(std::initializer_list<T> items) : m_items(items) { relink(); }
    NotifyingList(const NotifyingList &other) : m_items(other.m_items), m_changes(other.m_changes)
    {
        relink();
    }
    NotifyingList(NotifyingList &&other) noexcept
        : m_items(std::move(other.m_items)), m_changes(std::move(other.m_changes))
    {
        relink();
    }
    NotifyingList &operator=(const NotifyingList &other)
    {
        if (this != &other) {
            m_items = other.m_items;
            relink();
        }
        return *this;
    }
    NotifyingList &operator=(NotifyingList &&other) noexcept
    {
        if (this != &other) {
            m_items = std::move(other.m_items);
            relink();
        }
        return *this;
    }

    const ChangeNotifier &changes() const { return m_changes; }

    qsizetype size() const { return qsizetype(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    const T &at(qsizetype i) const { return m_items.at(size_t(i)); }
    const T &operator[](qsizetype i) const { return m_items.at(size_t(i)); }
    // Element access for in-place edits; throws std::out_of_range.
    T &operator[](qsizetype i) { return m_items.at(size_t(i)); }
    const std::vector<T> &items() const { return m_items; }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }

    void append(T item)
    {
        m_items.push_back(std::move(item));
        relink();
    }
    // Puts `item` at position i; throws std::out_of_range (nothing changes)
    // when the position does not exist.
    void replace(qsizetype i, T item)
    {
        m_items.at(size_t(i)) = std::move(item);
        relink();
    }
    void removeAt(qsizetype i)
    {
        if (i < 0 || i >= size())
            return;
        m_items.erase(m_items.begin() + i);
        relink();
    }
    template <typename Pred>
    qsizetype removeIf(Pred pred)
    {
        const auto before = m_items.size();
        m_items.erase(std::remove_if(m_items.begin(), m_items.end(), pred), m_items.end());
        relink();
        return qsizetype(before - m_items.size());
    }
    void clear() { m_items.clear(); }
    void assign(std::vector<T> items)
    {
        m_items = std::move(items);
        relink();
    }

    // The position of the element that is `item` itself, else of the first
    // element equal to it; -1 when none.
    qsizetype indexOf(const T &item) const
    {
        for (size_t i = 0; i < m_items.size(); ++i)
            if (&m_items[i] == &item)
                return qsizetype(i);
        auto it = std::find(m_items.begin(), m_items.end(), item);
        return it == m_items.end() ? -1 : qsizetype(it - m_items.begin());
    }

    bool operator==(const NotifyingList &other) const { return m_items == other.m_items; }

private:
    void relink()
    {
        for (const auto &item : m_items)
            item.changes().forwardTo(m_changes);
    }

    std::vector<T> m_items;
    ChangeNotifier m_changes;
};

} // namespace velto
