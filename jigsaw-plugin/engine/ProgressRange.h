#pragma once
#include <cstdint>

class ProgressSink;

// The share from..to of a progress sink's scale into which one operation
// reports its own 0 to 100 percent. Without a sink nothing is reported and
// nothing is cancelled.
class ProgressRange {
public:
    ProgressRange(ProgressSink* sink, double from, double to) : m_sink(sink), m_from(from), m_to(to) {}

    // Reports from + (to - from) x percent / 100, truncated, when it differs
    // from the sink's last reported value.
    void Step(double percent) const;
    [[nodiscard]] bool Cancelled() const;
    // Steps, then answers whether the operation goes on.
    [[nodiscard]] bool Check(double percent) const
    {
        Step(percent);
        return !Cancelled();
    }

private:
    ProgressSink* m_sink;
    double m_from;
    double m_to;
};
