#pragma once
// The body of the hex editor: a status line, the drawing area with offset,
// hex and character columns and a scroll bar, and a value preview. Turns
// keys, clicks, drags and the wheel into cursor moves and edits, and carries
// out the window's commands.
#include "FileContentBase.h"
#include "HexEditViewBase.h"

#include <wx/panel.h>

#include <array>
#include <memory>

class wxBoxSizer;
class wxCheckBox;
class wxFlexGridSizer;
class wxScrollBar;
class wxScrollEvent;
class wxStaticText;

class HexEditPanel : public wxPanel
{
public:
    using OffsetT = FileContentBase::OffsetT;

    HexEditPanel(wxWindow* parent, wxWindowID id, const wxString& fileName, const wxString& title);
    ~HexEditPanel() override;

    virtual bool Save();
    virtual bool Export();
    virtual bool IsModified();
    virtual bool CanUndo();
    virtual bool CanRedo();
    virtual void Undo();
    virtual void Redo();
    virtual void SetModified(bool modified);
    virtual wxString GetFileName() { return m_FilePath; }
    virtual void SetFileName(const wxString& fileName) { m_FilePath = fileName; }

    void GotoOffset();
    void Find() { RunSearch(false); }
    void FindNext() { RunSearch(true); }

    // Used by the views and the search.
    FileContentBase* GetContent() const { return m_Content.get(); }
    unsigned GetLineBytes() const { return m_LineBytes; }
    OffsetT GetCursor() const { return m_CursorOffset; }
    void ViewMovedCursor(OffsetT offset);
    void PropagateCursor(int flags);
    void UpdateStatus();
    void EnsureCursorVisible();
    OffsetT ComputeScreenStart();

    // For tests and the window: the pieces a user sees.
    wxWindow* DrawArea() const { return m_DrawArea; }
    wxString StatusText() const;
    wxString PreviewText(int index) const;
    HexEditViewBase* ActiveView() const { return m_ActiveView; }
    HexEditViewBase* View(int index) const { return m_Views[index].get(); }
    int Lines() const { return m_Lines; }
    int CharWidth() const { return m_CharWidth; }
    int CharHeight() const { return m_CharHeight; }
    OffsetT FirstLine() const { return m_FirstLine; }
    // The text of screen line `line` as it is painted.
    wxString LineText(int line);

private:
    void CreateViews();
    void RecalculateLayout();
    void SetFontSize(int points);
    void LoadContent();
    void SetActiveView(HexEditViewBase* view);
    void ClampCursorToScreen();
    // After undo (`before`) or redo: the cursor and view of the change, if any.
    void RestoreCursor(const UndoCursorState* state, bool before);
    void RunSearch(bool again);
    // The drawing area takes the focus back after a dialog.
    void TakeBackKeyboard();
    OffsetT TotalLines();
    // Renders screen line `line` into `buffer`; false when it lies past the end.
    bool RenderScreenLine(int line, OffsetT start, StyledLineBuffer& buffer, std::vector<unsigned char>& bytes);

    void OnPreviewToggle(wxCommandEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent&) {}
    void OnChar(wxKeyEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnMouseRelease(wxMouseEvent& event);
    void OnMouseMotion(wxMouseEvent& event);
    void OnMouseWheel(wxMouseEvent& event);
    void OnDrawAreaSize(wxSizeEvent& event);
    void OnScroll(wxScrollEvent& event);
    void OnSetFocus(wxFocusEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent&) {}
    void HandleMouse(wxMouseEvent& event, bool dragging);

public:
    // Search settings kept between searches.
    bool m_SearchString = true;
    bool m_SearchHex = false;
    wxString m_SearchText;
    int m_SearchDirection = 1;
    int m_SearchStartFrom = 0;

private:
    wxStaticText* m_Status = nullptr;
    wxCheckBox* m_PreviewCheck = nullptr;
    wxPanel* m_DrawArea = nullptr;
    wxScrollBar* m_ScrollBar = nullptr;
    wxFlexGridSizer* m_PreviewSizer = nullptr;
    wxBoxSizer* m_MainSizer = nullptr;
    std::array<wxStaticText*, 5> m_PreviewValues{}; // byte, BE word, LE word, BE dword, LE dword
    wxStaticText* m_BlankValue = nullptr;

    wxString m_FilePath;
    wxString m_Title;
    std::unique_ptr<FileContentBase> m_Content;
    wxString m_ErrorText;
    std::unique_ptr<wxFont> m_Font;
    int m_CharWidth = 8;
    int m_CharHeight = 16;
    bool m_CellByCell = false;
    int m_Cols = 0;
    int m_Lines = 0;
    unsigned m_LineBytes = 1;
    OffsetT m_CursorOffset = 0;
    std::array<std::unique_ptr<HexEditViewBase>, 2> m_Views;
    std::array<int, 2> m_ViewWidths{{3, 1}};
    HexEditViewBase* m_ActiveView = nullptr;
    bool m_NeedRefresh = false;
    bool m_CursorMoved = false;
    bool m_Dragging = false;
    OffsetT m_LinesPerUnit = 1;
    int m_LastThumb = 0;
    OffsetT m_FirstLine = 0;
};
