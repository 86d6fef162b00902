#pragma once

// One copied thing (a knife's shape, a piece's effects), empty until the
// first copy.
template <typename T>
class Clipboard {
public:
    bool IsEmpty() const { return m_empty; }
    const T& Get() const { return m_item; }
    void Set(const T& item)
    {
        m_item = item;
        m_empty = false;
    }

private:
    T m_item{};
    bool m_empty = true;
};
