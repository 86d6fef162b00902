#pragma once
#include <climits>
#include <cstdint>

// The piece under the cursor, looked for again only when the image point
// under it changes.
class PieceHover {
public:
    // The piece at an image point; `find` (int32_t ()) looks for it when
    // the point is not the last one.
    template <typename Find>
    int32_t At(int32_t x, int32_t y, Find&& find)
    {
        if (x != m_x || y != m_y) {
            m_x = x;
            m_y = y;
            m_piece = find();
        }
        return m_piece;
    }
    int32_t Get() const { return m_piece; }
    // The view moved: the next point is looked at afresh.
    void Forget() { m_x = m_y = INT_MAX; }

private:
    int32_t m_piece = -1;
    int32_t m_x = INT_MAX;
    int32_t m_y = INT_MAX;
};
