#pragma once

// A growable array whose first few elements live inside it: the plug arrays and selection lists
// that scene queries fill are made and dropped by the hundred thousand and mostly hold one or two
// items, and a heap block for each cost more than the query itself.

#include <cstddef>
#include <new>
#include <utility>

namespace mayastub {

template <class T, std::size_t Inline>
class InlineVector {
  public:
    InlineVector() = default;
    InlineVector(std::size_t count, const T& value) { resize(count, value); }
    InlineVector(const InlineVector& other) {
        reserve(other.m_size);
        for (std::size_t i = 0; i < other.m_size; ++i)
            push_back(other.m_data[i]);
    }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) {
            clear();
            reserve(other.m_size);
            for (std::size_t i = 0; i < other.m_size; ++i)
                push_back(other.m_data[i]);
        }
        return *this;
    }
    ~InlineVector() {
        clear();
        if (m_data != inlineData())
            ::operator delete(m_data);
    }

    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_size; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_size; }
    T& operator[](std::size_t i) { return m_data[i]; }
    const T& operator[](std::size_t i) const { return m_data[i]; }

    void push_back(const T& value) {
        if (m_size == m_capacity) {
            // value may be one of ours: copied before the old storage goes.
            T copy(value);
            reserve(2 * m_capacity);
            new (&m_data[m_size]) T(std::move(copy));
        } else {
            new (&m_data[m_size]) T(value);
        }
        ++m_size;
    }
    // A default-made element at the end, for the caller to fill in.
    T& emplace_back() {
        if (m_size == m_capacity)
            reserve(2 * m_capacity);
        new (&m_data[m_size]) T();
        return m_data[m_size++];
    }
    void insert(std::size_t at, const T& value) {
        T copy(value);
        push_back(copy);
        for (std::size_t i = m_size - 1; i > at; --i)
            m_data[i] = m_data[i - 1];
        m_data[at] = copy;
    }
    void erase(std::size_t at) {
        for (std::size_t i = at; i + 1 < m_size; ++i)
            m_data[i] = m_data[i + 1];
        m_data[--m_size].~T();
    }
    void resize(std::size_t count, const T& value = T()) {
        while (m_size > count)
            m_data[--m_size].~T();
        reserve(count);
        while (m_size < count)
            push_back(value);
    }
    void clear() {
        while (m_size > 0)
            m_data[--m_size].~T();
    }

  private:
    T* inlineData() { return reinterpret_cast<T*>(m_inline); }

    void reserve(std::size_t wanted) {
        if (wanted <= m_capacity)
            return;
        T* grown = static_cast<T*>(::operator new(wanted * sizeof(T)));
        for (std::size_t i = 0; i < m_size; ++i) {
            new (&grown[i]) T(std::move(m_data[i]));
            m_data[i].~T();
        }
        if (m_data != inlineData())
            ::operator delete(m_data);
        m_data = grown;
        m_capacity = wanted;
    }

    alignas(T) unsigned char m_inline[Inline * sizeof(T)];
    T* m_data = inlineData();
    std::size_t m_size = 0;
    std::size_t m_capacity = Inline;
};

}  // namespace mayastub
