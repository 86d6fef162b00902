/*
 * Gives message boxes a default answer for as long as the object lives, and reports the boxes
 * shown since its construction by remembering how many journal entries there were before.
 */
#include "framework/driver/MessageBoxEcho.h"

#include <vector>

#include "platform/driver.h"

MessageBoxEcho::MessageBoxEcho(bool answerByDefault)
    : m_before(qx::driver::JournalOf(qx::driver::kMessageBox).size()), m_answering(answerByDefault)
{
    if (!m_answering)
        return;
    qx::driver::Answer byDefault;
    byDefault.result = 0;  // the box's default button
    qx::driver::SetDefaultAnswer(qx::driver::kMessageBox, byDefault);
}

MessageBoxEcho::~MessageBoxEcho()
{
    // Cleared only if this object set it, so otherwise the driver's default answer stays
    // untouched.
    if (m_answering)
        qx::driver::ClearDefaultAnswer(qx::driver::kMessageBox);
}

void MessageBoxEcho::Report(std::ostream& err, const std::string& prefix) const
{
    const std::vector<qx::driver::JournalEntry> boxes = qx::driver::JournalOf(qx::driver::kMessageBox);
    for (size_t i = m_before; i < boxes.size(); ++i)
        err << prefix << "\"" << boxes[i].Field("caption") << "\": " << boxes[i].Field("text") << "\n";
}
