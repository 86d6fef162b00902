#pragma once
// Without a UI script nobody is there to answer a message box: it is
// answered with its default button, and its text is passed on to the
// person at the terminal.
#include <cstddef>
#include <ostream>
#include <string>

class MessageBoxEcho {
public:
    // With `answerByDefault` every box that no script answers takes its
    // default button; the boxes shown from now on are reported.
    explicit MessageBoxEcho(bool answerByDefault);
    ~MessageBoxEcho();
    MessageBoxEcho(const MessageBoxEcho&) = delete;
    MessageBoxEcho& operator=(const MessageBoxEcho&) = delete;

    // One line a box: "<prefix>"<caption>": <text>".
    void Report(std::ostream& err, const std::string& prefix) const;

private:
    size_t m_before;
    bool m_answering;
};
