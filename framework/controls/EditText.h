#pragma once
#include <cstdint>

#include "framework/base/String.h"

// The text of an edit control with its caret, its selection and one step of
// undo: what keys, clicks and the clipboard change, apart from how the
// control lays it out and draws it. Positions are character indexes; a
// selection start of -1 means no selection.
class EditText {
public:
    const String& GetText() const { return m_text; }
    // The text itself, for notifications that point into the control.
    String* GetTextPointer() { return &m_text; }
    int32_t GetLength() const { return int32_t(m_text.GetLength()); }
    char CharAt(int32_t index) const { return m_text.CharAt(uint32_t(index)); }
    void Assign(const char* text) { m_text.AssignText(text); }

    int32_t GetCaret() const { return m_caret; }
    void SetCaret(int32_t position) { m_caret = position; }
    // Brings the caret back inside the text.
    void ClampCaret();

    int32_t GetSelectionStart() const { return m_selStart; }
    int32_t GetSelectionEnd() const { return m_selEnd; }
    // A selection is marked (it may still be empty).
    bool IsSelectionMarked() const { return m_selStart != -1; }
    bool HasSelection() const { return m_selStart != -1 && m_selStart != m_selEnd; }
    bool IsSelected(int32_t index) const { return HasSelection() && m_selStart <= index && index < m_selEnd; }
    void ClearSelection() { m_selStart = m_selEnd = -1; }
    void Select(int32_t start, int32_t end);
    void SelectAll() { Select(0, GetLength()); }
    void SetAnchor(int32_t position) { m_anchor = position; }
    // The selection between the anchor and the caret.
    void SelectFromAnchor();
    // After a caret move from `old`: extends the selection (anchored where the
    // first extending move began) or drops it.
    void FollowCaret(int32_t old, bool extend);
    // The word at the position, or the word before it when the position is
    // on no word; no selection when there is none. Words are ASCII letters and digits.
    void SelectWordAt(int32_t position);
    String GetSelectedText() const;

    // Caret moves; each returns where the caret was.
    int32_t CaretLeft();
    int32_t CaretRight();
    int32_t CaretToStart();
    int32_t CaretToEnd();
    int32_t PreviousWord();
    int32_t NextWord();

    // Editing. Each that removes or replaces text keeps the undo copy first.
    void EraseSelection();
    // Erases the marked selection and puts the caret where it began.
    void DeleteSelection();
    void Erase(int32_t position, int32_t count);
    void InsertAtCaret(char c);
    // Inserts at the marked selection (replacing it) or at the caret, and
    // selects what was inserted.
    void InsertReplacingSelection(const String& text);

    // One step of undo: the copy is taken by the first change after a reset.
    void TakeUndoSnapshot();
    void ResetUndoSnapshot() { m_undoTaken = 0; }
    // Exchanges the text with the undo copy; caret to the start, no selection.
    void Undo();

    // Focus time: all selected, caret at the start, the text kept for Escape
    // and as the undo copy.
    void BeginFocus();
    void RestoreFocusText() { m_text.Assign(m_escapeText); }

    static bool IsWordChar(char c);

private:
    bool IsWordAt(int32_t index) const { return IsWordChar(CharAt(index)); }

    String m_text;
    int32_t m_caret = 0;
    int32_t m_selStart = -1;
    int32_t m_selEnd = -1;
    int32_t m_anchor = 0;
    String m_undoText;
    uint8_t m_undoTaken = 0;
    String m_escapeText;
};
