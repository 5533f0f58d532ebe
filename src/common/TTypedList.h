#pragma once
// An owning, ordered list of objects of one class (callers, history records, scoreboard rows):
// destroying or replacing the list destroys its objects. Not thread-safe.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace tarvex {

template <class T>
class TTypedList {
public:
    T& add(std::unique_ptr<T> item)
    {
        m_items.push_back(std::move(item));
        return *m_items.back();
    }
    template <class... Args>
    T& emplace(Args&&... args)
    {
        return add(std::make_unique<T>(std::forward<Args>(args)...));
    }
    void clear() { m_items.clear(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    T& operator[](std::size_t index) { return *m_items[index]; }
    const T& operator[](std::size_t index) const { return *m_items[index]; }

    template <class Predicate>
    T* findFirst(Predicate&& matches)
    {
        for (auto& item : m_items)
            if (matches(*item))
                return item.get();
        return nullptr;
    }

    auto begin() { return m_items.begin(); }
    auto end() { return m_items.end(); }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};

}  // namespace tarvex
