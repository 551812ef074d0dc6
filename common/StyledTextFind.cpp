// The find and replace dialogs of both styled-text editors and the searches
// they run.
#include "StyledTextCommands.h"

#include "ModelessWindow.h"
#include "UserMessage.h"

#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{
// The control's message that searches its target for raw bytes; the
// toolkit's own call converts the text again for every match.
constexpr int kSearchInTarget = 2197;

void Report(const wxString& text, const wxString& caption)
{
    wxMessageBox(text, caption, wxOK | wxCENTRE);
}
}

void StyledTextCommands::OpenFindDialog(const wxString& title, int style)
{
    if (m_findDialog) {
        m_findDialog->Destroy();
        m_findDialog = nullptr;
    }
    m_findData.SetFindString(GetSelectedText());
    m_findDialog = ModelessWindow::ShowFindDialog(this, &m_findData, title, style);
}

void StyledTextCommands::OnFind(wxCommandEvent&)
{
    OpenFindDialog("Find", 0);
}

void StyledTextCommands::OnReplace(wxCommandEvent&)
{
    OpenFindDialog("Find and Replace", wxFR_REPLACEDIALOG);
}

void StyledTextCommands::OnFindDialogClose(wxFindDialogEvent&)
{
    // Only the one open dialog can close: opening another destroys it.
    if (m_findDialog)
        m_findDialog->Destroy();
    m_findDialog = nullptr;
}

void StyledTextCommands::ShowNotFound()
{
    Report(_("Not found: ") + UserMessage::Shortened(m_findText), _("Result"));
}

void StyledTextCommands::TakeFindOptions(const wxFindDialogEvent& event)
{
    m_findText = event.GetFindString();
    m_searchFlags = 0;
    if (m_findText.empty())
        return;
    const int flags = event.GetFlags();
    if (flags & wxFR_WHOLEWORD)
        m_searchFlags |= wxSTC_FIND_WHOLEWORD;
    if (flags & wxFR_MATCHCASE)
        m_searchFlags |= wxSTC_FIND_MATCHCASE;
    m_searchUp = (flags & wxFR_DOWN) ? 0 : 1;
}

void StyledTextCommands::TakeFindRequest(const wxFindDialogEvent& event)
{
    TakeFindOptions(event);
    if (m_findText.empty())
        return;
    if (!DoFindNext())
        ShowNotFound();
}

void StyledTextCommands::OnFindDialogFind(wxFindDialogEvent& event)
{
    TakeFindRequest(event);
}

void StyledTextCommands::OnFindDialogNext(wxFindDialogEvent& event)
{
    TakeFindRequest(event);
}

void StyledTextCommands::OnFindNext(wxCommandEvent& event)
{
    if (m_findText.empty()) {
        OnFind(event);
        return;
    }
    if (!DoFindNext())
        ShowNotFound();
}

int StyledTextCommands::Search(int from, int to, int* matchEnd)
{
    const int length = GetTextLength();
    // Out of the text there is nothing to find; the control would read a
    // reversed range as a search in the other direction.
    if (from < 0 || from > length || to < 0 || to > length)
        return -1;
    return FindText(from, to, m_findText, m_searchFlags, matchEnd);
}

bool StyledTextCommands::SelectionIsMatch()
{
    const int start = GetSelectionStart();
    const int end = GetSelectionEnd();
    int matchEnd = -1;
    return start < end && Search(start, end, &matchEnd) == start && matchEnd == end;
}

bool StyledTextCommands::DoFindNext()
{
    if (m_findText.empty())
        return false;

    // Down from the end of the selection, up from its start: a match right
    // beside the last one (or at the caret) is the next one, and the last
    // one is never found again before every other was.
    const int length = GetTextLength();
    int end = -1;
    int start;
    if (!m_searchUp) {
        start = Search(GetSelectionEnd(), length, &end);
        if (start < 0) {
            start = Search(0, length, &end);
            if (start < 0)
                return false;
            wxBell();
        }
    } else {
        start = Search(GetSelectionStart(), 0, &end);
        if (start < 0) {
            start = Search(length, 0, &end);
            if (start < 0)
                return false;
            wxBell();
        }
    }

    const int line = LineFromPosition(start);
    const int half = LinesOnScreen() / 2;
    const int lastLine = std::max(0, GetLineCount() - 1);
    const int first = line - half;
    const int last = line + half;
    // Unfold around the match; the match's own line always, or a match
    // inside a folded region would be selected unseen.
    for (int l = first; l <= last; l += 2)
        if (l >= 0 && l <= lastLine)
            EnsureVisible(l);
    EnsureVisible(line);

    GotoLine(std::clamp(first, 0, lastLine));
    GotoLine(std::clamp(last, 0, lastLine));
    GotoLine(line);
    SetSelection(start, end);
    return true;
}

void StyledTextCommands::OnFindDialogReplace(wxFindDialogEvent& event)
{
    // The options the dialog shows, not those of an earlier search.
    TakeFindOptions(event);
    const wxString replacement = event.GetReplaceString();
    if (m_findText.empty()) {
        ShowNotFound();
        return;
    }
    if (SelectionIsMatch() || DoFindNext()) {
        if (!GetReadOnly()) {
            TargetFromSelection();
            ReplaceTarget(replacement);
            // The next search starts beside the replacement, never inside it.
            SetSelection(GetTargetStart(), GetTargetEnd());
        }
        DoFindNext();
        return;
    }
    ShowNotFound();
}

int StyledTextCommands::ReplaceEveryMatch(const wxString& replacement)
{
    const wxScopedCharBuffer find = m_findText.utf8_str();
    const wxScopedCharBuffer with = replacement.utf8_str();
    const auto searchTarget = [&] {
        return static_cast<int>(SendMsg(kSearchInTarget, static_cast<wxUIntPtr>(find.length()),
                                        reinterpret_cast<wxIntPtr>(find.data())));
    };
    SetSearchFlags(m_searchFlags);
    SetTargetRange(0, GetTextLength());
    if (searchTarget() < 0)
        return 0;

    // Each change would carry a copy of its text to the toolkit's change
    // event; the line-number margin, the one thing that follows those, is
    // fitted once afterwards.
    const int mask = GetModEventMask();
    SetModEventMask(0);
    BeginUndoAction();
    int count = 0;
    do {
        const int at = GetTargetStart();
        const int removed = GetTargetEnd() - at;
        ReplaceTargetRaw(with.data(), static_cast<int>(with.length()));
        ChangedQuietly(at, removed, GetTargetEnd() - at);
        ++count;
        // The target is now the replacement: go on after it, so that a
        // replacement holding the search text is not searched again.
        SetTargetRange(GetTargetEnd(), GetTextLength());
    } while (searchTarget() >= 0);
    EndUndoAction();
    SetModEventMask(mask);
    FitLineNumberMargin();
    return count;
}

void StyledTextCommands::OnFindDialogReplaceAll(wxFindDialogEvent& event)
{
    // Match case and whole word as the dialog shows them; the direction does
    // not matter, every match in the text is replaced.
    TakeFindOptions(event);
    const wxString replacement = event.GetReplaceString();
    int end = -1;
    // An empty search text matches everywhere and nowhere: no match.
    if (m_findText.empty() || Search(0, GetTextLength(), &end) < 0) {
        Report(wxString::Format(_("No match found for \"%s\""), UserMessage::Shortened(m_findText)),
               _("Replace"));
        return;
    }
    // A read-only text cannot change.
    const int count = GetReadOnly() ? 0 : ReplaceEveryMatch(replacement);
    Report(wxString::Format(_("%d occurrence(s) replaced."), count), _("Replace"));
}
