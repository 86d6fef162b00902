/*
 * Keeps the shapes in a vector in which m_index marks the current step and m_top the last one Redo
 * may reach. Undo and Redo only move m_index. Reset has to come before the first Push, which
 * writes one slot past m_index.
 */
#include "jigsaw-plugin/ui/ShapeHistory.h"

namespace {

// The same anchors with the same selection.
bool SameShape(const KnifeShape& a, const KnifeShape& b)
{
    if (a.count != b.count)
        return false;
    for (uint32_t i = 0; i < a.count; ++i)
        if (a.points[i].h != b.points[i].h || a.points[i].u != b.points[i].u || a.s[i] != b.s[i] ||
            (a.selected[i] != 0) != (b.selected[i] != 0))
            return false;
    return true;
}

}  // namespace

void ShapeHistory::Reset(const KnifeShape& shape)
{
    m_index = 0;
    m_top = 0;
    if (m_steps.empty())
        m_steps.push_back(shape);
    else
        m_steps[0] = shape;
}

void ShapeHistory::Push(const KnifeShape& shape, bool compare)
{
    if (compare && IsCurrent(shape))
        return;
    if (m_index >= kSteps) {
        // At index 200 the oldest shape goes and the rest move down, so the new one lands in slot
        // 200 again.
        m_steps.erase(m_steps.begin());
        m_index = kSteps;
    } else {
        ++m_index;
    }
    if (m_index < m_steps.size())
        m_steps[m_index] = shape;
    else
        m_steps.push_back(shape);
    // After index 3 and top 5, a Push fills slot 4 and sets the top to 4; slot 5 stays stored but
    // out of reach.
    m_top = m_index;
}

bool ShapeHistory::Undo()
{
    if (m_index == 0 || m_index > kSteps)
        return false;
    --m_index;
    return true;
}

bool ShapeHistory::Redo()
{
    if (m_index >= m_top)
        return false;
    ++m_index;
    return true;
}

const KnifeShape* ShapeHistory::Current() const
{
    return m_index < m_steps.size() ? &m_steps[m_index] : nullptr;
}

bool ShapeHistory::IsCurrent(const KnifeShape& shape) const
{
    const KnifeShape* current = Current();
    return current != nullptr && SameShape(*current, shape);
}
