/*
 * Maps an operation's own percent onto its share of a sink's scale.
 */
#include "jigsaw-plugin/engine/ProgressRange.h"

#include <algorithm>

#include "framework/base/Arith.h"
#include "framework/base/ProgressSink.h"

void ProgressRange::Step(double percent) const
{
    if (m_sink == nullptr) {
        return;
    }
    // From 20 to 60, a percent of 50 gives 20 + 40 x 50 x 0.01 = 40.
    const int32_t value = TruncToInt(m_from + (m_to - m_from) * percent * 0.01);
    const auto reported = uint8_t(std::clamp(value, 0, 255));
    if (reported != m_sink->GetLastPercent()) {
        m_sink->OnProgress(reported, m_sink->GetUserValue());
    }
}

bool ProgressRange::Cancelled() const
{
    return m_sink != nullptr && m_sink->IsCancelled();
}
