#pragma once
#include <cstdint>

#include "framework/base/ProgressSink.h"

// Maps 0-100 of a sub-operation linearly onto from-to of a parent sink.
// Cancelling it does nothing of its own: it asks the parent.
class SubProgress : public ProgressSink {
public:
    SubProgress(ProgressSink* parent, uint8_t from, uint8_t to) : m_parent(parent), m_from(from), m_to(to) {}

    void SetRange(uint8_t from, uint8_t to)
    {
        m_from = from;
        m_to = to;
    }

    bool OnProgress(uint8_t percent, void* userValue) override;
    bool IsCancelled() override;

private:
    ProgressSink* m_parent;
    uint8_t m_from;
    uint8_t m_to;
};
