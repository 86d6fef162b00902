/*
 * Holds the editing model behind the text field: the text, a caret, a selection and one undo copy,
 * with no drawing. Positions are indexes between characters, from 0 to the length. Caret moves
 * return the old position, from which the caller extends a selection or works out a range to
 * erase. Erasing takes an undo copy first, and the selection edges stay as they were until they
 * are cleared or set anew.
 */
#include "framework/controls/EditText.h"

#include <algorithm>

// Only ASCII letters and digits count, so an underscore or a byte above 127 separates words.
bool EditText::IsWordChar(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

void EditText::ClampCaret()
{
    m_caret = std::clamp(m_caret, 0, GetLength());
}

// --- selection ---

void EditText::Select(int32_t start, int32_t end)
{
    m_selStart = start;
    m_selEnd = end;
}

void EditText::SelectFromAnchor()
{
    Select(std::min(m_anchor, m_caret), std::max(m_anchor, m_caret));
}

void EditText::FollowCaret(int32_t old, bool extend)
{
    if (!extend) {
        ClearSelection();
        return;
    }
    // The first extending move fixes the anchor where the caret stood; later ones keep it, so the
    // selection can shrink and turn around it.
    if (!HasSelection())
        m_anchor = old;
    SelectFromAnchor();
}

void EditText::SelectWordAt(int32_t position)
{
    const int32_t length = GetLength();
    position = std::clamp(position, 0, length);
    int32_t start = position;
    while (start > 0 && IsWordAt(start - 1))
        --start;
    int32_t end = position;
    while (end < length && IsWordAt(end))
        ++end;
    // A position with no word on either side takes the word before it and the gap up to the
    // position: 3 in "ab  cd" selects 0 to 3.
    if (start == end && (start >= length || !IsWordAt(start))) {
        while (start > 0 && !IsWordAt(start - 1))
            --start;
        while (start > 0 && IsWordAt(start - 1))
            --start;
    }
    if (start < end)
        Select(start, end);
    else
        ClearSelection();
}

String EditText::GetSelectedText() const
{
    if (!HasSelection())
        return String();
    const int32_t start = std::clamp(m_selStart, 0, GetLength());
    const int32_t end = std::clamp(m_selEnd, start, GetLength());
    return String(m_text.CStr() + start, uint32_t(end - start));
}

// --- caret moves ---

int32_t EditText::CaretLeft()
{
    const int32_t old = m_caret;
    m_caret = std::max(0, std::min(GetLength(), m_caret - 1));
    return old;
}

int32_t EditText::CaretRight()
{
    const int32_t old = m_caret;
    m_caret = std::max(0, std::min(GetLength(), m_caret + 1));
    return old;
}

int32_t EditText::CaretToStart()
{
    const int32_t old = m_caret;
    m_caret = 0;
    return old;
}

int32_t EditText::CaretToEnd()
{
    const int32_t old = m_caret;
    m_caret = GetLength();
    return old;
}

// Skips separators, then the word: from 7 in "one two" the caret goes to 4. NextWord mirrors this
// and stops at a word's end, so from 0 it goes to 3.
int32_t EditText::PreviousWord()
{
    const int32_t old = m_caret;
    int32_t i = std::min(m_caret, GetLength());
    while (i > 0 && !IsWordAt(i - 1))
        --i;
    while (i > 0 && IsWordAt(i - 1))
        --i;
    m_caret = i;
    return old;
}

int32_t EditText::NextWord()
{
    const int32_t old = m_caret;
    const int32_t length = GetLength();
    int32_t i = std::max(m_caret, 0);
    while (i < length && !IsWordAt(i))
        ++i;
    while (i < length && IsWordAt(i))
        ++i;
    m_caret = i;
    return old;
}

// --- editing ---

void EditText::EraseSelection()
{
    TakeUndoSnapshot();
    const int32_t start = std::clamp(m_selStart, 0, GetLength());
    const int32_t end = std::clamp(m_selEnd, start, GetLength());
    m_text.Erase(uint32_t(start), uint32_t(end - start));
}

void EditText::DeleteSelection()
{
    EraseSelection();
    // The start edge is still valid after the erase and must be read before the selection is
    // cleared.
    m_caret = m_selStart;
    ClearSelection();
}

void EditText::Erase(int32_t position, int32_t count)
{
    TakeUndoSnapshot();
    m_text.Erase(uint32_t(position), uint32_t(count));
}

void EditText::InsertAtCaret(char c)
{
    // Typing ends the step that undo would take back.
    ResetUndoSnapshot();
    ClampCaret();
    m_text.InsertChar(uint32_t(m_caret), c);
    ++m_caret;
}

void EditText::InsertReplacingSelection(const String& text)
{
    int32_t position = std::clamp(m_caret, 0, GetLength());
    if (IsSelectionMarked()) {
        EraseSelection();
        position = std::clamp(m_selStart, 0, GetLength());
    }
    m_text.Insert(uint32_t(position), text);
    // The inserted text ends up selected: "XY" over 1 to 3 of "abcd" gives "aXYd" with 1 to 3
    // selected.
    Select(position, position + int32_t(text.GetLength()));
}

// --- undo and focus ---

void EditText::TakeUndoSnapshot()
{
    // A run of erasures shares the copy made before its first one, so Undo takes back the whole
    // run.
    if (m_undoTaken)
        return;
    m_undoText.Assign(m_text);
    m_undoTaken = 1;
}

void EditText::Undo()
{
    // Text and undo copy change places, so a second Undo brings the undone text back.
    String previous(m_text);
    m_text.Assign(m_undoText);
    m_undoText.Assign(previous);
    ResetUndoSnapshot();
    m_caret = 0;
    ClearSelection();
}

void EditText::BeginFocus()
{
    SelectAll();
    m_caret = 0;
    m_escapeText.Assign(m_text);
    m_undoText.Assign(m_text);
    ResetUndoSnapshot();
}
