/*
 * Turns a wxStyledTextCtrl into an editor whose menu commands and control notifications are routed
 * through the event table to the handlers below. The shown flags, widths and ids of the margins
 * are fields shared by ApplyStyles, the toggles, WindowScrollWidth and FitLineNumberMargin, so a
 * margin shown or hidden by a toggle keeps that state when styles are applied again. Whole-text
 * replacement switches off change notifications, reports the change through the ChangedQuietly
 * hook and fits the line-number margin itself. ResetHistory is meant to follow a load.
 */
#include "StyledTextCommands.h"

#include "TavrelIds.h"

#include <wx/settings.h>

#include <algorithm>
#include <cstring>

namespace
{
constexpr int kBookmarkMarker = 0;
// The bit of marker 0 in a marker mask (value 1), as MarkerNext and MarkerPrevious expect.
constexpr int kBookmarkMask = 1 << kBookmarkMarker;

// Restores read-only mode after the editor changed its own text.
class WritableScope
{
public:
    // Remembers whether the control was read-only and lifts that mode for as long as the scope
    // lives.
    explicit WritableScope(wxStyledTextCtrl& control)
        : m_control(control), m_readOnly(control.GetReadOnly())
    {
        if (m_readOnly)
            m_control.SetReadOnly(false);
    }
    ~WritableScope()
    {
        if (m_readOnly)
            m_control.SetReadOnly(true);
    }
    // Copying is deleted so that exactly one destructor restores the mode.
    WritableScope(const WritableScope&) = delete;
    WritableScope& operator=(const WritableScope&) = delete;

private:
    wxStyledTextCtrl& m_control;
    bool m_readOnly;
};
}

// clang-format off
wxBEGIN_EVENT_TABLE(StyledTextCommands, wxStyledTextCtrl)
    EVT_SIZE(StyledTextCommands::OnSize)
    EVT_MENU(wxID_CUT, StyledTextCommands::OnCut)
    EVT_MENU(wxID_COPY, StyledTextCommands::OnCopy)
    EVT_MENU(wxID_PASTE, StyledTextCommands::OnPaste)
    EVT_MENU(wxID_SELECTALL, StyledTextCommands::OnSelectAll)
    EVT_MENU(wxID_REDO, StyledTextCommands::OnRedo)
    EVT_MENU(wxID_UNDO, StyledTextCommands::OnUndo)
    EVT_MENU(wxID_FIND, StyledTextCommands::OnFind)
    EVT_MENU(ID_FIND_NEXT, StyledTextCommands::OnFindNext)
    EVT_MENU(wxID_REPLACE, StyledTextCommands::OnReplace)
    EVT_MENU(ID_BOOKMARK_TOGGLE, StyledTextCommands::OnToggleBookmark)
    EVT_MENU(ID_BOOKMARK_NEXT, StyledTextCommands::OnNextBookmark)
    EVT_MENU(ID_BOOKMARK_PREV, StyledTextCommands::OnPrevBookmark)
    EVT_MENU(ID_TOGGLE_LINE_NUMBERS, StyledTextCommands::OnToggleLineNumbers)
    EVT_MENU(ID_TOGGLE_FOLD_MARGIN, StyledTextCommands::OnToggleFolding)
    EVT_MENU(ID_TOGGLE_MARKER_MARGIN, StyledTextCommands::OnToggleBookmarkMargin)
    EVT_MENU(ID_TOGGLE_OVERTYPE, StyledTextCommands::OnToggleOvertype)
    EVT_MENU(ID_TOGGLE_READONLY, StyledTextCommands::OnToggleReadOnly)
    EVT_MENU(ID_TOGGLE_WRAP, StyledTextCommands::OnToggleWrap)
    EVT_STC_MARGINCLICK(wxID_ANY, StyledTextCommands::OnMarginClick)
    EVT_STC_UPDATEUI(wxID_ANY, StyledTextCommands::OnUpdateUI)
    EVT_STC_MODIFIED(wxID_ANY, StyledTextCommands::OnModified)
    EVT_STC_CHARADDED(wxID_ANY, StyledTextCommands::OnCharAdded)
    EVT_FIND(wxID_ANY, StyledTextCommands::OnFindDialogFind)
    EVT_FIND_NEXT(wxID_ANY, StyledTextCommands::OnFindDialogNext)
    EVT_FIND_REPLACE(wxID_ANY, StyledTextCommands::OnFindDialogReplace)
    EVT_FIND_REPLACE_ALL(wxID_ANY, StyledTextCommands::OnFindDialogReplaceAll)
    EVT_FIND_CLOSE(wxID_ANY, StyledTextCommands::OnFindDialogClose)
wxEND_EVENT_TABLE()
// clang-format on

StyledTextCommands::StyledTextCommands(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                       const wxSize& size, long style, const wxString& name,
                                       const wxString& marginSample)
    : wxStyledTextCtrl(parent, id, pos, size, style, name), m_marginSample(marginSample)
{
    // The width is measured once from the sample; m_sampleMarginWidth keeps it so that
    // FitLineNumberMargin can return to it without measuring again.
    m_lineNumberMarginWidth = TextWidth(wxSTC_STYLE_LINENUMBER, marginSample);
    m_sampleMarginWidth = m_lineNumberMarginWidth;
    // Starting at the sample's digits means the first fit changes nothing until the line count has
    // more digits than the sample, e.g. more than four for "_9999".
    m_fittedDigits = SampleDigits();

    // These keys belong to the owners' menus and accelerators (find, save,
    // replace, ...). The control must not bind them at all: clearing a key
    // binds it to the empty command, which swallows it before a frame's menu
    // accelerators see it. Command 0 leaves the key unhandled, so it travels on.
    for (int key : {'E', 'Q', 'F', 'S', 'H', 'G'})
        CmdKeyAssign(key, wxSTC_KEYMOD_CTRL, 0);

    // ApplyStyles sets these three again at its end.
    UsePopUp(wxSTC_POPUP_NEVER);
    SetLayoutCache(wxSTC_CACHE_PAGE);
    SetBufferedDraw(true);
    // The scroll width set on resizing only covers the window; the control
    // widens it to every longer line it draws, or the end of a long line
    // could never be scrolled into view.
    SetScrollWidthTracking(true);
}

StyledTextCommands::~StyledTextCommands() = default;

bool StyledTextCommands::IsModified()
{
    return GetModify() && !GetReadOnly();
}

void StyledTextCommands::ApplyStyles(const wxFont* font, const wxColour& tagColour)
{
    // Drops the styling of the current text so the lexer restyles it with the settings below.
    ClearDocumentStyle();
    SetIndentationGuides(true);
    SetTabWidth(3);
    SetIndent(3);
    SetCaretPeriod(400);

    ApplyLexerProperties();

    SetFoldFlags(wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED);
    SetMarginMask(m_foldMarginId, wxSTC_MASK_FOLDERS);
    // Only insertions and deletions raise modification events, which is all OnModified needs for
    // fitting the margin.
    SetModEventMask(wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT);
    // Clicks in the fold margin raise the margin-click event handled by OnMarginClick.
    SetMarginSensitive(m_foldMarginId, true);

    MarkerDefine(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_MINUS);
    MarkerDefine(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_PLUS);
    for (int marker : {wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARKNUM_FOLDEREND,
                       wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARKNUM_FOLDEROPENMID,
                       wxSTC_MARKNUM_FOLDERTAIL})
        MarkerDefine(marker, wxSTC_MARK_EMPTY);

    if (font)
        StyleSetFont(wxSTC_STYLE_DEFAULT, const_cast<wxFont&>(*font));

    StyleSetForeground(wxSTC_H_DEFAULT, wxColour(0, 0, 0));
    StyleSetForeground(wxSTC_H_TAG, tagColour);
    StyleSetForeground(wxSTC_H_TAGUNKNOWN, wxColour(0, 64, 0));
    StyleSetForeground(wxSTC_H_NUMBER, wxColour(0, 0, 255));
    StyleSetForeground(wxSTC_H_DOUBLESTRING, wxColour(200, 20, 0));
    StyleSetForeground(wxSTC_H_COMMENT, wxColour(0, 0, 255));
    StyleSetForeground(wxSTC_H_ENTITY, wxColour(255, 0, 64));
    StyleSetForeground(wxSTC_H_TAGEND, wxColour(0, 0, 0));
    StyleSetBackground(wxSTC_STYLE_BRACELIGHT, wxColour(0, 255, 0));

    // ConvertEOLs rewrites the line ends already in the text; SetEOLMode makes new ones LF too.
    ConvertEOLs(wxSTC_EOL_LF);
    SetEOLMode(wxSTC_EOL_LF);

    MarkerDefine(kBookmarkMarker, wxSTC_MARK_CIRCLE);

    // The margin widths follow the shown flags, so toggles made before a restyle survive it.
    SetMarginWidth(m_lineNumberMarginId, m_lineNumbersShown ? m_lineNumberMarginWidth : 0);
    SetMarginWidth(m_bookmarkMarginId, m_bookmarkMarginWidth);
    SetMarginWidth(m_foldMarginId, m_foldMarginShown ? m_foldMarginWidth : 0);
    SetMarginType(m_dividerMarginId, wxSTC_MARGIN_SYMBOL);
    SetMarginWidth(m_dividerMarginId, 8);
    SetMarginSensitive(m_dividerMarginId, false);

    // The read-only and wrap modes are taken from the fields the toggles keep.
    SetReadOnly(m_readOnly);
    SetWrapMode(m_wrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);

    UsePopUp(wxSTC_POPUP_NEVER);
    SetLayoutCache(wxSTC_CACHE_PAGE);
    SetBufferedDraw(true);
}

void StyledTextCommands::ApplyLexerProperties()
{
    // Every property is set to "1".
    for (const char* property : {"fold", "fold.html", "fold.html.preprocessor", "fold.comment",
                                 "fold.at.else", "fold.flags", "fold.preprocessor",
                                 "styling.within.preprocessor", "asp.default.language"})
        SetProperty(property, "1");
}

void StyledTextCommands::ReplaceWholeText(const char* utf8)
{
    // Lets the replacement through even in read-only mode; the mode returns when the function
    // ends.
    WritableScope writable(*this);
    // Each change notification carries a copy of the changed text: for a
    // whole document that costs many times the replacement itself.
    const int mask = GetModEventMask();
    // The old length is taken before the text changes, for the report to ChangedQuietly.
    const int removed = GetLength();
    SetModEventMask(0);
    // SetTextRaw takes a NUL-terminated string and stops at its first NUL.
    SetTextRaw(utf8);
    SetModEventMask(mask);
    // Reported as every old byte removed at position 0 and every new byte inserted.
    ChangedQuietly(0, removed, GetLength());
    FitLineNumberMargin();
}

// The default hook ignores the report; derived editors can override it.
void StyledTextCommands::ChangedQuietly(int, int, int)
{
}

void StyledTextCommands::ReplaceWholeText(const char* bytes, std::size_t length)
{
    // Without a NUL among the `length` bytes, the C-string overload is used; it reads up to a
    // terminator, so the buffer must hold one at bytes[length].
    if (!std::memchr(bytes, '\0', length)) {
        ReplaceWholeText(bytes);
        return;
    }
    WritableScope writable(*this);
    const int mask = GetModEventMask();
    const int removed = GetLength();
    SetModEventMask(0);
    // ClearAll and the append form one undo step.
    BeginUndoAction();
    ClearAll();
    // AppendTextRaw takes an explicit length, so embedded NUL bytes are kept.
    AppendTextRaw(bytes, static_cast<int>(length));
    EndUndoAction();
    SetModEventMask(mask);
    ChangedQuietly(0, removed, GetLength());
}

void StyledTextCommands::ClearWholeText()
{
    WritableScope writable(*this);
    ClearAll();
    FitLineNumberMargin();
}

void StyledTextCommands::ResetHistory()
{
    // After the save point GetModify is false, so IsModified reports no change.
    SetSavePoint();
    GotoPos(0);
    EmptyUndoBuffer();
    // The widths of the previous text's lines must not outlast it.
    SetScrollWidth(std::max(1, WindowScrollWidth()));
}

// ---- edit commands ---------------------------------------------------------

void StyledTextCommands::OnDelete(wxCommandEvent&)
{
    if (!GetReadOnly())
        Clear();
}

void StyledTextCommands::OnCut(wxCommandEvent&)
{
    // Cutting needs a non-empty selection and an editable text.
    if (!GetReadOnly() && GetSelectionEnd() - GetSelectionStart() > 0)
        Cut();
}

void StyledTextCommands::OnCopy(wxCommandEvent&)
{
    if (GetSelectionEnd() - GetSelectionStart() > 0)
        Copy();
}

void StyledTextCommands::OnPaste(wxCommandEvent&)
{
    if (CanPaste())
        Paste();
}

void StyledTextCommands::OnSelectAll(wxCommandEvent&)
{
    // Selects from position 0 to the end of the document.
    SetSelection(0, GetLength());
}

void StyledTextCommands::OnRedo(wxCommandEvent&)
{
    if (CanRedo())
        Redo();
}

void StyledTextCommands::OnUndo(wxCommandEvent&)
{
    if (CanUndo())
        Undo();
}

// ---- bookmarks -------------------------------------------------------------

void StyledTextCommands::OnToggleBookmark(wxCommandEvent&)
{
    const int line = GetCurrentLine();
    // MarkerGet returns the bits of every marker on the line, so any marker there counts as set;
    // only marker 0 is removed.
    if (MarkerGet(line) != 0)
        MarkerDelete(line, kBookmarkMarker);
    else
        MarkerAdd(line, kBookmarkMarker);
}

void StyledTextCommands::OnNextBookmark(wxCommandEvent&)
{
    // The search starts one line below the caret so that a bookmark on the current line is
    // skipped; it does not wrap, and -1 leaves the caret in place.
    const int line = MarkerNext(GetCurrentLine() + 1, kBookmarkMask);
    if (line >= 0)
        GotoLine(line);
}

void StyledTextCommands::OnPrevBookmark(wxCommandEvent&)
{
    const int current = GetCurrentLine();
    if (current == 0)
        return;
    const int line = MarkerPrevious(current - 1, kBookmarkMask);
    if (line >= 0)
        GotoLine(line);
}

// ---- toggles ---------------------------------------------------------------

void StyledTextCommands::SetMarginShown(int margin, int width, bool shown)
{
    // A width of 0 hides the margin; the stored width stays for showing it again.
    SetMarginWidth(margin, shown ? width : 0);
}

void StyledTextCommands::OnToggleLineNumbers(wxCommandEvent&)
{
    m_lineNumbersShown = !m_lineNumbersShown;
    SetMarginShown(m_lineNumberMarginId, m_lineNumberMarginWidth, m_lineNumbersShown);
}

void StyledTextCommands::OnToggleFolding(wxCommandEvent&)
{
    m_foldMarginShown = !m_foldMarginShown;
    SetMarginShown(m_foldMarginId, m_foldMarginWidth, m_foldMarginShown);
}

void StyledTextCommands::OnToggleBookmarkMargin(wxCommandEvent&)
{
    m_bookmarkMarginShown = !m_bookmarkMarginShown;
    SetMarginShown(m_bookmarkMarginId, m_bookmarkMarginWidth, m_bookmarkMarginShown);
}

void StyledTextCommands::OnToggleOvertype(wxCommandEvent&)
{
    // The Insert key switches overtype inside the control without telling
    // us, so the control's own state is the one to flip.
    m_overtype = !GetOvertype();
    // m_overtype mirrors the state that was just set.
    SetOvertype(m_overtype);
}

void StyledTextCommands::OnToggleReadOnly(wxCommandEvent&)
{
    m_readOnly = !m_readOnly;
    SetReadOnly(m_readOnly);
}

void StyledTextCommands::OnToggleWrap(wxCommandEvent&)
{
    m_wrap = !m_wrap;
    SetWrapMode(m_wrap ? wxSTC_WRAP_WORD : wxSTC_WRAP_NONE);
}

// ---- reactions to the control ----------------------------------------------

int StyledTextCommands::WindowScrollWidth()
{
    // Example: a client width of 800 with line numbers 40, bookmarks 12 and folding 16 wide gives
    // 868.
    int width = GetClientSize().x;
    if (m_lineNumbersShown)
        width += m_lineNumberMarginWidth;
    width += m_bookmarkMarginWidth;
    if (m_foldMarginShown)
        width += m_foldMarginWidth;
    return width;
}

void StyledTextCommands::OnSize(wxSizeEvent& event)
{
    // The control widens it again to the longest line it draws next.
    const int width = WindowScrollWidth();
    // A window not yet laid out can report a width of 0, which is not set.
    if (width > 0)
        SetScrollWidth(width);
    // Skipped so that the control's own size handling still runs.
    event.Skip();
}

void StyledTextCommands::OnMarginClick(wxStyledTextEvent& event)
{
    // Only clicks in the fold margin toggle folds.
    if (event.GetMargin() != m_foldMarginId)
        return;
    const int line = LineFromPosition(event.GetPosition());
    // Only a line whose fold level carries the header flag starts a fold that can toggle.
    if (GetFoldLevel(line) & wxSTC_FOLDLEVELHEADERFLAG)
        ToggleFold(line);
}

void StyledTextCommands::FitLineNumberMargin()
{
    // Never fewer digits than the sample: 12345 lines with sample "_9999" gives max(4, 5) = 5, and
    // 80 lines gives 4.
    const size_t digits =
        std::max(SampleDigits(), wxString::Format("%d", GetLineCount()).length());
    if (digits == m_fittedDigits)
        return;
    // Example: 5 digits measures "_9999" plus one '9', i.e. "_99999".
    m_fittedDigits = digits;
    // The sample's own width is the one measured when the editor was made.
    m_lineNumberMarginWidth =
        digits == SampleDigits()
            ? m_sampleMarginWidth
            : TextWidth(wxSTC_STYLE_LINENUMBER,
                        m_marginSample + wxString(digits - SampleDigits(), '9'));
    // A hidden margin keeps width 0; the new width is used when it is shown.
    if (m_lineNumbersShown)
        SetMarginWidth(m_lineNumberMarginId, m_lineNumberMarginWidth);
}

size_t StyledTextCommands::SampleDigits() const
{
    // Counts from the first digit to the end of the sample: "_9999" has length 5 and its first
    // digit at index 1, giving 4.
    return m_marginSample.length() - m_marginSample.find_first_of("0123456789");
}

void StyledTextCommands::OnModified(wxStyledTextEvent& event)
{
    // Typing, pasting, undo and redo; whole-text loads fit the margin
    // themselves, with notifications off.
    if (event.GetLinesAdded() != 0)
        FitLineNumberMargin();
    // Skipped so that other handlers of the change still see it.
    event.Skip();
}

void StyledTextCommands::OnUpdateUI(wxStyledTextEvent&)
{
    // The character just before the caret is checked for a brace; at position 0 there is none
    // (-1).
    const int before = GetCurrentPos() - 1;
    // BraceMatch gives the position of the matching brace, or wxSTC_INVALID_POSITION when there is
    // none.
    const int match = before >= 0 ? BraceMatch(before) : wxSTC_INVALID_POSITION;
    if (match != wxSTC_INVALID_POSITION)
        BraceHighlight(before, match);
    else
        BraceHighlight(wxSTC_INVALID_POSITION, wxSTC_INVALID_POSITION);
}

void StyledTextCommands::OnCharAdded(wxStyledTextEvent& event)
{
    // The whole character: a character whose low byte is 10 is no new line.
    const int line = GetCurrentLine();
    if (event.GetKey() != '\n' || line <= 0)
        return;
    // An empty or unindented previous line leaves the new line as it is.
    const int indent = GetLineIndentation(line - 1);
    if (indent == 0)
        return;
    SetLineIndentation(line, indent);
    // The caret moves past the new indentation, onto the first non-blank position.
    GotoPos(GetLineIndentPosition(line));
}

void StyledTextCommands::UseBoxFoldMarkersAndSystemSelection()
{
    // Unlike ApplyStyles, the closed fold and fold end draw boxed plus signs and the open fold and
    // open-mid draw boxed minus signs.
    MarkerDefine(wxSTC_MARKNUM_FOLDER, wxSTC_MARK_BOXPLUS);
    MarkerDefine(wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_BOXMINUS);
    MarkerDefine(wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_EMPTY);
    MarkerDefine(wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_BOXPLUS);
    MarkerDefine(wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_BOXMINUS);
    MarkerDefine(wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_EMPTY);
    MarkerDefine(wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_EMPTY);
    for (int marker : {wxSTC_MARKNUM_FOLDER, wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARKNUM_FOLDEREND,
                       wxSTC_MARKNUM_FOLDEROPENMID}) {
        // Only the four boxed markers get colours; the empty markers draw nothing.
        MarkerSetBackground(marker, wxColour("BLACK"));
        MarkerSetForeground(marker, wxColour("WHITE"));
    }
    // The true flag makes the control use these colours instead of its own selection colours.
    SetSelBackground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    SetSelForeground(true, wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
}
