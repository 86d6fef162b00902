#pragma once
#include <cstdint>
#include <vector>

#include "jigsaw-plugin/files/KnifeShape.h"

// The Cutter's undo history of its knife shape (selection included): up to
// 200 steps back from the current one; the steps undone stay for Redo until
// a new step replaces them.
class ShapeHistory {
public:
    static constexpr uint32_t kSteps = 200;

    // The shape as the only step.
    void Reset(const KnifeShape& shape);
    // The shape as the step after the current one, the steps undone
    // dropped; with compare, only when it differs from the current step.
    // Beyond kSteps back the oldest step goes.
    void Push(const KnifeShape& shape, bool compare);
    // One step back or forward; false at either end. Current() is then the
    // step to show.
    [[nodiscard]] bool Undo();
    [[nodiscard]] bool Redo();
    // The step the history stands at; null before the first Reset.
    const KnifeShape* Current() const;
    // Whether the shape is the current step.
    bool IsCurrent(const KnifeShape& shape) const;

    bool CanUndo() const { return m_index > 0; }
    bool CanRedo() const { return m_index < m_top; }
    uint32_t GetIndex() const { return m_index; }
    uint32_t GetTop() const { return m_top; }

private:
    std::vector<KnifeShape> m_steps;
    uint32_t m_top = 0;
    uint32_t m_index = 0;
};
