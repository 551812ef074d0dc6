#pragma once
// The command table both styled-text editors share: edit commands, bookmarks,
// margin and mode toggles, the modeless find and replace dialogs, brace
// highlighting, auto-indent and fold-margin clicks. The editors derive from
// this class, bind their own delete command (the "XML View" uses wxID_DELETE,
// the text editor wxID_CLEAR) and add their file handling.
#include <wx/fdrepdlg.h>
#include <wx/stc/stc.h>

#include <cstddef>

class StyledTextCommands : public wxStyledTextCtrl
{
public:
    // `marginSample` is the text whose width in the line-number style gives
    // the line-number margin its width.
    StyledTextCommands(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                       long style, const wxString& name, const wxString& marginSample);
    ~StyledTextCommands() override;

    // True when the text differs from its save point and the editor is not
    // read-only: a read-only editor never asks to be saved.
    bool IsModified();

    bool LineNumbersShown() const { return m_lineNumbersShown; }
    bool FoldMarginShown() const { return m_foldMarginShown; }
    bool BookmarkMarginShown() const { return m_bookmarkMarginShown; }
    int LineNumberMarginWidth() const { return m_lineNumberMarginWidth; }

    // Widens the line-number margin when the text has more lines than the
    // margin's sample has digits (and narrows it back to the sample): the
    // numbers of a long document would otherwise be cut off on the left.
    // Cheap when the number of digits did not change.
    void FitLineNumberMargin();
    const wxString& FindTextValue() const { return m_findText; }
    wxFindReplaceDialog* FindDialog() const { return m_findDialog; }

    // The boxed plus and minus fold markers (black on white) and the
    // system's highlight colours for the selection: what the side windows'
    // forms set before the editor's own styles.
    void UseBoxFoldMarkersAndSystemSelection();

    // Handlers of the command table; owners pass their menu commands on to
    // the editor's event handler unchanged.
    void OnSize(wxSizeEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnCut(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnPaste(wxCommandEvent& event);
    void OnSelectAll(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnFind(wxCommandEvent& event);
    void OnFindNext(wxCommandEvent& event);
    void OnReplace(wxCommandEvent& event);
    void OnToggleBookmark(wxCommandEvent& event);
    void OnNextBookmark(wxCommandEvent& event);
    void OnPrevBookmark(wxCommandEvent& event);
    void OnToggleLineNumbers(wxCommandEvent& event);
    void OnToggleFolding(wxCommandEvent& event);
    void OnToggleBookmarkMargin(wxCommandEvent& event);
    void OnToggleOvertype(wxCommandEvent& event);
    void OnToggleReadOnly(wxCommandEvent& event);
    void OnToggleWrap(wxCommandEvent& event);
    void OnMarginClick(wxStyledTextEvent& event);
    void OnUpdateUI(wxStyledTextEvent& event);
    void OnModified(wxStyledTextEvent& event);
    void OnCharAdded(wxStyledTextEvent& event);
    void OnFindDialogFind(wxFindDialogEvent& event);
    void OnFindDialogNext(wxFindDialogEvent& event);
    void OnFindDialogReplace(wxFindDialogEvent& event);
    void OnFindDialogReplaceAll(wxFindDialogEvent& event);
    void OnFindDialogClose(wxFindDialogEvent& event);

protected:
    // The digits of the margin sample ("_9999" has four).
    size_t SampleDigits() const;

    // The style steps both editors share, in their order. `font` goes to the
    // default style when given; `tagColour` colours known XML tags.
    void ApplyStyles(const wxFont* font, const wxColour& tagColour);

    // The lexer's folding properties. Choosing a lexer drops the properties
    // set before it, so whoever sets a lexer applies them again afterwards.
    void ApplyLexerProperties();

    // Replaces the whole text, also in read-only mode: loading or starting a
    // document must never leave the old text under a new name.
    void ReplaceWholeText(const char* utf8);
    // The same for `length` bytes, which may include NUL bytes: a file that
    // holds one is shown whole, so that saving it loses nothing after it.
    void ReplaceWholeText(const char* bytes, std::size_t length);
    // Empties the text the same way.
    void ClearWholeText();
    // Told of each change made while the change events are held back (a
    // whole text replaced, Replace All), which would carry a copy of every
    // changed text: `removed` bytes at `position` replaced by `inserted`
    // bytes, as the control's history holds it (a deletion, then an
    // insertion, each only when it has bytes).
    virtual void ChangedQuietly(int position, int removed, int inserted);
    // The state after a load or a new document: at the save point, caret at
    // the start, nothing to undo, scrolled no wider than the window until a
    // longer line shows.
    void ResetHistory();

    bool m_lineNumbersShown = true;
    bool m_foldMarginShown = true;
    bool m_bookmarkMarginShown = true;
    int m_lineNumberMarginId = 0;
    int m_lineNumberMarginWidth = 0;
    // The width the owner asked for, and the line count's digits the margin
    // was last fitted to.
    wxString m_marginSample;
    int m_sampleMarginWidth = 0;
    size_t m_fittedDigits = 0;
    int m_foldMarginId = 2;
    int m_foldMarginWidth = 16;
    int m_bookmarkMarginId = 1;
    int m_bookmarkMarginWidth = 12;
    int m_dividerMarginId = 3;
    bool m_readOnly = false;
    bool m_wrap = false;
    bool m_overtype = false;
    wxFindReplaceDialog* m_findDialog = nullptr;
    wxFindReplaceData m_findData;
    wxString m_findText;
    // The options of the last request of a find dialog, which Find Next
    // repeats; the first dialog offers an upward search without options.
    int m_searchFlags = 0;
    int m_searchUp = 1;

private:
    // Selects the next match of m_findText from the selection on, wrapping
    // once around the text; false when the text holds none.
    bool DoFindNext();
    void OpenFindDialog(const wxString& title, int style);
    // Takes the search text and the options a find dialog shows.
    void TakeFindOptions(const wxFindDialogEvent& event);
    // Takes them and searches.
    void TakeFindRequest(const wxFindDialogEvent& event);
    void ShowNotFound();
    // The first match of m_findText lying within [from, to), or the last one
    // within [to, from) when `to` is smaller; -1 when there is none.
    int Search(int from, int to, int* matchEnd);
    // True when the selection is exactly one match of the current search.
    bool SelectionIsMatch();
    // Replaces every match in the text as one undo step; the count.
    int ReplaceEveryMatch(const wxString& replacement);
    void SetMarginShown(int margin, int width, bool shown);
    // The horizontal scroll width that covers the window and its margins.
    int WindowScrollWidth();

    wxDECLARE_EVENT_TABLE();
};
