/*
 * Carries an Escape from a pump over to the next cancel poll through one flag.
 */
#include "framework/windows/WorkPump.h"

#include "framework/windows/SkinWindow.h"

void WorkPump::Pump(SkinWindow& window)
{
    if (SkinWindow::IsEscapePending()) {
        m_escapeSeen = true;
        SkinWindow::FlushInput();
    }
    window.PumpMessages(&window, false, true, false, false);
}

bool WorkPump::TakeEscape()
{
    const bool pending = SkinWindow::IsEscapePending();
    if (!pending && !m_escapeSeen)
        return false;
    // Removes the waiting key, otherwise the next poll would report it again.
    if (pending)
        SkinWindow::FlushInput();
    m_escapeSeen = false;
    return true;
}
