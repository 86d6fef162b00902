/*
 * Closes the window on a mouse press, a key or a character, all through Close, which ends the
 * modal run or destroys a window that is not modal.
 */
#include "framework/windows/AboutWindow.h"

void AboutWindow::Close()
{
    if (IsModal())
        EndModal(0);
    else
        Destroy();
}

bool AboutWindow::OnLButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    Close();
    return true;
}

bool AboutWindow::OnRButtonDown(int16_t /*x*/, int16_t /*y*/, uint8_t /*flags*/)
{
    Close();
    return true;
}

bool AboutWindow::OnKeyDown(uint8_t /*key*/, uint8_t /*flags*/)
{
    m_keyDownSeen = 1;
    Close();
    return true;
}

bool AboutWindow::OnKeyUp(uint8_t /*key*/, uint8_t /*flags*/)
{
    if (m_keyDownSeen)
        Close();
    return true;
}

bool AboutWindow::OnChar(uint8_t /*character*/, uint8_t /*flags*/)
{
    Close();
    return true;
}

void AboutWindow::RunOver(SkinWindow* owner)
{
    // The window lives in this stack frame, so RunModal must not return before it has closed.
    AboutWindow about;
    if (!about.CreateFromSkin(kSkinName, kUnsetCoord, kUnsetCoord, owner))
        return;
    about.ComposeRect();
    about.RunModal();
}
