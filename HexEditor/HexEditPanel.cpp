/*
 * Shows a file as rows of offset, hex digits and characters, with a status line and a preview of
 * the values at the cursor, and turns keys, clicks, drags, the wheel and the scroll bar into
 * cursor moves and edits. LoadContent fills m_Content from the file, and every method checks it
 * first, since it stays null after a failed load. Both views share one cursor offset. The active
 * view moves the cursor and reports the move through ViewMovedCursor, and PropagateCursor then
 * places the cursor in both views. The scroll bar counts in units of m_LinesPerUnit lines, while
 * m_FirstLine holds the exact top line. ComputeScreenStart reconciles the two from the thumb's
 * movement since its last call.
 */
#include "HexEditPanel.h"

#include "CharacterView.h"
#include "DigitView.h"
#include "FileDialogs.h"
#include "HexPanelHelpers.h"
#include "SearchDialog.h"

#include <wx/checkbox.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/scrolbar.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textdlg.h>

#include <algorithm>

namespace
{
const wxColour kTextColours[STYLE_COUNT] = {*wxBLACK, *wxWHITE, *wxBLACK};
// RenderScreenLine writes "%08X:" (9 cells) and two spaces before each view, so the first view
// starts at cell 11 and a full line is 11 + first width + 2 + second width cells.
constexpr int kOffsetCells = 11; // eight digits, the colon and two spaces
}

// The order of calls matters. CreateViews must run before RecalculateLayout, which asks each view
// for its block layout. The font is set after the first layout, so the second RecalculateLayout
// measures with the teletype font and sizes the scroll bar for the loaded file.
HexEditPanel::HexEditPanel(wxWindow* parent, wxWindowID id, const wxString& fileName, const wxString& title)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, "panel"),
      m_FilePath(fileName), m_Title(title)
{
    m_MainSizer = new wxBoxSizer(wxVERTICAL);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    m_Status = new wxStaticText(this, wxID_ANY, "", wxDefaultPosition, wxDefaultSize, 0, "ID_STATICTEXT1");
    top->Add(m_Status, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    m_PreviewCheck = new wxCheckBox(this, wxID_ANY, _("Value preview"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "ID_CHECKBOX1");
    m_PreviewCheck->SetValue(true);
    top->Add(m_PreviewCheck, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 5);
    m_MainSizer->Add(top, 0, wxEXPAND);

    auto* middle = new wxBoxSizer(wxHORIZONTAL);
    m_DrawArea = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxFULL_REPAINT_ON_RESIZE | wxWANTS_CHARS, "ID_PANEL1");
    middle->Add(m_DrawArea, 1, wxEXPAND);
    m_ScrollBar = new wxScrollBar(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL,
                                  wxDefaultValidator, "ID_SCROLLBAR1");
    // A placeholder range until RecalculateLayout knows the file and window sizes.
    m_ScrollBar->SetScrollbar(0, 1, 1, 1);
    middle->Add(m_ScrollBar, 0, wxEXPAND);
    m_MainSizer->Add(middle, 1, wxEXPAND);

    // Eight columns per row: label, value and spacer, then label, value and spacer, then label and
    // value. Columns 1, 4 and 7 hold the values and take the spare width.
    m_PreviewSizer = new wxFlexGridSizer(8, 5, 5);
    m_PreviewSizer->AddGrowableCol(1);
    m_PreviewSizer->AddGrowableCol(4);
    m_PreviewSizer->AddGrowableCol(7);
    // Starts at 2 because the status text already uses ID_STATICTEXT1.
    int nextName = 2;
    auto label = [this, &nextName](const wxString& text) {
        auto* control = new wxStaticText(this, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0,
                                         wxString::Format("ID_STATICTEXT%d", nextName++));
        m_PreviewSizer->Add(control, 0, wxALIGN_CENTER_VERTICAL);
        return control;
    };
    auto spacer = [this] { m_PreviewSizer->Add(5, 5, 1, wxEXPAND); };
    // The value labels start with this long text, so SetSizeHints below reserves room for wide
    // values.
    const wxString placeholder = "-9999999999";
    label(_("Byte:"));
    m_PreviewValues[0] = label(placeholder);
    spacer();
    label(_("BE Word:"));
    m_PreviewValues[1] = label(placeholder);
    spacer();
    label(_("BE Dword:"));
    // UpdateStatus writes texts[i] into m_PreviewValues[i], so the array index, not the grid
    // position, decides which preview text lands here.
    m_PreviewValues[3] = label(placeholder);
    // An empty label and a blank value fill the first two cells of row two, so the LE columns line
    // up under the BE columns.
    label("");
    m_BlankValue = label(placeholder);
    spacer();
    label(_("LE Word:"));
    m_PreviewValues[2] = label(placeholder);
    spacer();
    label(_("LE Dword:"));
    m_PreviewValues[4] = label(placeholder);
    m_MainSizer->Add(m_PreviewSizer, 0, wxEXPAND | wxALL, 5);

    SetSizer(m_MainSizer);
    m_MainSizer->SetSizeHints(this);

    m_PreviewCheck->Bind(wxEVT_CHECKBOX, &HexEditPanel::OnPreviewToggle, this);
    // OnPaint fills the whole area itself, and the erase handler does nothing, so the background
    // is never cleared twice.
    m_DrawArea->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_DrawArea->Bind(wxEVT_PAINT, &HexEditPanel::OnPaint, this);
    m_DrawArea->Bind(wxEVT_ERASE_BACKGROUND, &HexEditPanel::OnEraseBackground, this);
    m_DrawArea->Bind(wxEVT_CHAR, &HexEditPanel::OnChar, this);
    m_DrawArea->Bind(wxEVT_LEFT_DOWN, &HexEditPanel::OnLeftDown, this);
    m_DrawArea->Bind(wxEVT_LEFT_UP, &HexEditPanel::OnMouseRelease, this);
    // Leaving the window ends a drag just as a release does.
    m_DrawArea->Bind(wxEVT_LEAVE_WINDOW, &HexEditPanel::OnMouseRelease, this);
    m_DrawArea->Bind(wxEVT_MOTION, &HexEditPanel::OnMouseMotion, this);
    m_DrawArea->Bind(wxEVT_MOUSEWHEEL, &HexEditPanel::OnMouseWheel, this);
    m_DrawArea->Bind(wxEVT_SIZE, &HexEditPanel::OnDrawAreaSize, this);
    m_DrawArea->Bind(wxEVT_MOUSE_CAPTURE_LOST, &HexEditPanel::OnMouseCaptureLost, this);
    // Every kind of scroll bar event goes to OnScroll.
    for (const wxEventTypeTag<wxScrollEvent>& type : {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
                             wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
                             wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        m_ScrollBar->Bind(type, &HexEditPanel::OnScroll, this);
    // Focus given to the panel is passed on to the drawing area, which receives the keys.
    Bind(wxEVT_SET_FOCUS, &HexEditPanel::OnSetFocus, this);

    CreateViews();
    RecalculateLayout();
    SetFontSize(10);
    LoadContent();
    // Beyond 1 GiB the scroll bar's int range is stretched. For a 2 GiB file, 0x80000000 >> 29
    // gives 4 lines per scroll unit.
    if (m_Content && m_Content->GetSize() > 0x40000000)
        m_LinesPerUnit = m_Content->GetSize() >> 29;
    RecalculateLayout();
    UpdateStatus();
    m_CursorOffset = 0;
    // -1 passes no position flags, so each view places the cursor on its own terms.
    PropagateCursor(-1);
    m_DrawArea->SetFocus();
}

HexEditPanel::~HexEditPanel() = default;

void HexEditPanel::CreateViews()
{
    // Index 0 is the digit view and starts active. Tab and HandleMouse rely on this order.
    m_Views[0] = std::make_unique<DigitView>(this);
    m_Views[1] = std::make_unique<CharacterView>(this);
    m_ActiveView = m_Views[0].get();
    m_ActiveView->SetActive(true);
}

void HexEditPanel::SetFontSize(int points)
{
    // A teletype font gives every character the same advance, which the fixed cell grid assumes.
    m_Font = std::make_unique<wxFont>(points, wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL,
                                      false, wxEmptyString, wxFONTENCODING_DEFAULT);
}

void HexEditPanel::LoadContent()
{
    // On either failure m_Content ends up null and m_ErrorText becomes the status text.
    m_Content.reset();
    m_Content = FileContentBase::CreateForFile(m_FilePath);
    if (!m_Content) {
        m_ErrorText = _("Could not open the file (note that HexEditor may not be able to open big files)");
        return;
    }
    if (!m_Content->ReadFile(m_FilePath)) {
        m_Content.reset();
        m_ErrorText = _("Error while reading file.");
        return;
    }
    m_ErrorText.clear();
}

HexEditPanel::OffsetT HexEditPanel::TotalLines()
{
    const OffsetT size = m_Content ? m_Content->GetSize() : 0;
    // Rounds up. For example, 33 bytes at 16 bytes per line give 3 lines. Without content the
    // result is 0.
    return (size + m_LineBytes - 1) / m_LineBytes;
}

void HexEditPanel::RecalculateLayout()
{
    wxClientDC dc(this);
    if (m_Font)
        dc.SetFont(*m_Font);
    wxCoord width = 0;
    wxCoord height = 0;
    // Sixteen glyphs are measured together to get the per-cell width. For example, a width of 120
    // gives cells of 7 pixels, and the remainder of 8 turns on cell-by-cell drawing.
    dc.GetTextExtent("0123456789ABCDEF", &width, &height);
    m_CharWidth = std::max(1, width / 16);
    m_CharHeight = std::max(1, height);
    // A font whose advance is not a whole number of pixels would drift out
    // of its columns when drawn run by run.
    m_CellByCell = width % 16 != 0;

    const wxSize area = m_DrawArea->GetClientSize();
    m_Cols = std::max(0, area.GetWidth() / m_CharWidth);
    m_Lines = std::max(0, area.GetHeight() / m_CharHeight);

    m_LineBytes = HexPanelHelpers::LineBytes(m_Cols);
    for (int i = 0; i < 2; ++i) {
        int chars, bytes, spacing;
        m_Views[i]->GetBlockLayout(chars, bytes, spacing);
        // Blocks per line, rounded up, times the cells per block. For example, 16 bytes per line,
        // 1-byte blocks and 2 chars plus 1 space give 16 × 3 = 48 cells.
        m_ViewWidths[i] = static_cast<int>((m_LineBytes + bytes - 1) / bytes) * (chars + spacing);
    }

    const OffsetT totalLines = TotalLines();
    // Range and thumb are in scroll units, rounded up and kept at least 1. The page size equals
    // the thumb, and the current thumb position is kept.
    const OffsetT range = (totalLines + m_LinesPerUnit - 1) / m_LinesPerUnit;
    const OffsetT thumb = (static_cast<OffsetT>(m_Lines) + m_LinesPerUnit - 1) / m_LinesPerUnit;
    m_ScrollBar->SetScrollbar(m_ScrollBar->GetThumbPosition(), static_cast<int>(std::max<OffsetT>(thumb, 1)),
                              static_cast<int>(std::max<OffsetT>(range, 1)),
                              static_cast<int>(std::max<OffsetT>(thumb, 1)));
    m_ScrollBar->Refresh();
}

HexEditPanel::OffsetT HexEditPanel::ComputeScreenStart()
{
    if (!m_Content)
        return 0;
    const int pos = m_ScrollBar->GetThumbPosition();
    if (pos < m_LastThumb) {
        const OffsetT delta = static_cast<OffsetT>(m_LastThumb - pos) * m_LinesPerUnit;
        m_FirstLine = delta > m_FirstLine ? 0 : m_FirstLine - delta;
    } else if (pos > m_LastThumb) {
        m_FirstLine += static_cast<OffsetT>(pos - m_LastThumb) * m_LinesPerUnit;
        const OffsetT total = TotalLines();
        if (m_FirstLine >= total)
            m_FirstLine = total ? total - 1 : 0;
    }
    m_LastThumb = pos;
    return m_FirstLine * m_LineBytes;
}

void HexEditPanel::EnsureCursorVisible()
{
    if (!m_Content)
        return;
    const OffsetT lines = static_cast<OffsetT>(std::max(m_Lines, 1));
    const OffsetT cursorLine = m_CursorOffset / m_LineBytes;
    // ComputeScreenStart runs first, so any pending thumb move is absorbed before m_FirstLine is
    // overwritten.
    OffsetT first = ComputeScreenStart() / m_LineBytes;
    if (cursorLine < first)
        first = cursorLine;
    else if (cursorLine >= first + lines)
        first = cursorLine - lines + 1;
    else
        return;
    m_FirstLine = first;
    // The thumb rounds down, so 31 at 4 lines per unit gives 7, while m_FirstLine keeps the exact
    // 31.
    m_ScrollBar->SetThumbPosition(static_cast<int>(first / m_LinesPerUnit));
    // The scroll bar may hold the thumb short of the end: remember where it is.
    m_LastThumb = m_ScrollBar->GetThumbPosition();
    m_DrawArea->Refresh();
}

// Views call this while handling a key. OnChar checks m_CursorMoved after the view returns and
// then scrolls and propagates.
void HexEditPanel::ViewMovedCursor(OffsetT offset)
{
    m_CursorOffset = offset;
    m_CursorMoved = true;
}

void HexEditPanel::PropagateCursor(int flags)
{
    if (!m_Content)
        return;
    const OffsetT start = ComputeScreenStart();
    OffsetT blockStart = m_CursorOffset;
    // Starts from the one byte at the cursor. Each view may widen it to its block, and the union
    // is passed to both views so they mark the same span.
    OffsetT blockEnd = m_CursorOffset + 1;
    for (auto& view : m_Views) {
        OffsetT bs = blockStart;
        OffsetT be = blockEnd;
        view->ComputeBlockAt(start, m_CursorOffset, bs, be);
        blockStart = std::min(blockStart, bs);
        blockEnd = std::max(blockEnd, be);
    }
    for (auto& view : m_Views)
        view->PlaceCursor(start, m_CursorOffset, blockStart, blockEnd, view.get() == m_ActiveView ? flags : -1);
}

// Callers check m_Content first, because this method reads it directly.
void HexEditPanel::ClampCursorToScreen()
{
    const OffsetT start = ComputeScreenStart();
    const OffsetT lines = static_cast<OffsetT>(std::max(m_Lines, 1));
    const OffsetT end = start + lines * m_LineBytes;
    const OffsetT old = m_CursorOffset;
    // A cursor that scrolled off screen moves onto the top or bottom visible line and keeps its
    // column. For example, with 16 bytes per line, a start of 320 and 10 lines, the end is 480,
    // and a cursor at 1000 (column 8) moves to 464 + 8 = 472.
    if (m_CursorOffset < start)
        m_CursorOffset = start + m_CursorOffset % m_LineBytes;
    else if (m_CursorOffset >= end)
        m_CursorOffset = end - m_LineBytes + m_CursorOffset % m_LineBytes;
    const OffsetT size = m_Content->GetSize();
    // Nothing to do when the cursor stayed put and is inside the file.
    if (m_CursorOffset == old && m_CursorOffset < size)
        return;
    if (m_CursorOffset >= size)
        m_CursorOffset = size ? size - 1 : 0;
    PropagateCursor(-1);
}

void HexEditPanel::SetActiveView(HexEditViewBase* view)
{
    if (!view || view == m_ActiveView)
        return;
    m_ActiveView->SetActive(false);
    m_ActiveView = view;
    m_ActiveView->SetActive(true);
}

void HexEditPanel::OnScroll(wxScrollEvent&)
{
    if (!m_Content || m_Content->GetSize() == 0)
        return;
    const int pos = m_ScrollBar->GetThumbPosition();
    // The top and bottom snap exactly. ComputeScreenStart runs first so m_LastThumb is current and
    // a later call does not apply the same move on top of the override.
    if (pos == 0) {
        ComputeScreenStart();
        m_FirstLine = 0;
    } else if (pos >= m_ScrollBar->GetRange() - m_ScrollBar->GetThumbSize()) {
        ComputeScreenStart();
        const OffsetT afterLast = m_Content->GetSize() / m_LineBytes + 1;
        const OffsetT lines = static_cast<OffsetT>(m_Lines);
        m_FirstLine = afterLast > lines ? afterLast - lines : 0;
    }
    ClampCursorToScreen();
    m_DrawArea->Refresh();
    UpdateStatus();
    // Clicking the scroll bar takes the focus, so it is handed back for typing.
    m_DrawArea->SetFocus();
}

void HexEditPanel::OnMouseWheel(wxMouseEvent& event)
{
    if (!m_Content || !event.GetWheelDelta())
        return;
    // Each wheel notch moves 2 scroll units, and turning away from the user scrolls up. Only the
    // lower bound of 0 is enforced here.
    const int thumb = m_ScrollBar->GetThumbPosition() - 2 * event.GetWheelRotation() / event.GetWheelDelta();
    m_ScrollBar->SetThumbPosition(std::max(0, thumb));
    ClampCursorToScreen();
    m_DrawArea->Refresh();
    UpdateStatus();
}

void HexEditPanel::OnDrawAreaSize(wxSizeEvent& event)
{
    RecalculateLayout();
    EnsureCursorVisible();
    UpdateStatus();
    // Skip lets the default size handling run as well.
    event.Skip();
}

void HexEditPanel::OnPreviewToggle(wxCommandEvent&)
{
    if (!m_Content)
        return;
    // Layout hands the space of the hidden or shown preview to the other rows.
    m_MainSizer->Show(m_PreviewSizer, m_PreviewCheck->GetValue());
    m_DrawArea->SetFocus();
    Layout();
}

void HexEditPanel::OnSetFocus(wxFocusEvent&)
{
    m_DrawArea->SetFocus();
}

bool HexEditPanel::RenderScreenLine(int line, OffsetT start, StyledLineBuffer& buffer,
                                    std::vector<unsigned char>& bytes)
{
    buffer.Clear(' ', STYLE_NORMAL);
    const OffsetT offset = start + static_cast<OffsetT>(line) * m_LineBytes;
    // Only the low 32 bits are printed. For example, offset 0x100000010 shows as 00000010.
    const wxString number = wxString::Format("%08X:", static_cast<unsigned>(offset & 0xFFFFFFFFu));
    for (wxUniChar ch : number)
        buffer.Append(static_cast<char>(ch), STYLE_NORMAL);
    const OffsetT size = m_Content->GetSize();
    const OffsetT lineStart = std::min(offset, size);
    const OffsetT lineEnd = std::min(offset + m_LineBytes, size);
    // A line at or past the end of the file holds only its offset text and is not painted.
    if (lineStart == lineEnd)
        return false;
    // `bytes` must hold at least m_LineBytes bytes. The count read is passed on, so a short last
    // line shows only the bytes it has.
    const int count = static_cast<int>(m_Content->Read(bytes.data(), lineStart, lineEnd - lineStart));
    for (auto& view : m_Views) {
        buffer.Append(' ', STYLE_NORMAL);
        buffer.Append(' ', STYLE_NORMAL);
        view->RenderLine(lineStart, buffer, bytes.data(), count);
    }
    return true;
}

void HexEditPanel::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(m_DrawArea);
    const wxColour background = GetBackgroundColour();
    dc.SetBrush(wxBrush(background));
    dc.SetPen(wxPen(background));
    // The whole area is cleared first, so lines past the end show the plain background.
    dc.DrawRectangle(wxPoint(0, 0), m_DrawArea->GetClientSize());
    if (!m_Content)
        return;

    dc.SetFont(*m_Font);
    const OffsetT start = ComputeScreenStart();
    // Painting may come before the first layout: hold at least one whole line.
    const int lineCells = kOffsetCells + m_ViewWidths[0] + 2 + m_ViewWidths[1];
    // The buffer is at least as wide as a full line, so a narrow window still renders whole lines
    // and the drawing is clipped at its edge.
    StyledLineBuffer buffer(std::max(m_Cols, lineCells));
    std::vector<unsigned char> bytes(std::max<std::size_t>(static_cast<std::size_t>(m_Cols), m_LineBytes));
    // Background per style, matching the text colours by index.
    const wxColour backgrounds[STYLE_COUNT] = {background, wxColour(160, 160, 255), wxColour(128, 128, 255)};
    for (int i = 0; i < m_Lines; ++i) {
        if (!RenderScreenLine(i, start, buffer, bytes))
            continue;
        buffer.Paint(dc, 0, i * m_CharHeight, m_CharWidth, m_CharHeight, kTextColours, backgrounds, m_CellByCell);
    }
}

wxString HexEditPanel::LineText(int line)
{
    if (!m_Content)
        return wxString();
    const int lineCells = kOffsetCells + m_ViewWidths[0] + 2 + m_ViewWidths[1];
    StyledLineBuffer buffer(lineCells);
    std::vector<unsigned char> bytes(m_LineBytes);
    // A line past the end still returns its text, with the offset number and no byte columns.
    RenderScreenLine(line, ComputeScreenStart(), buffer, bytes);
    return buffer.Text();
}

void HexEditPanel::OnChar(wxKeyEvent& event)
{
    // An empty file ignores every key, Insert included.
    if (!m_Content || m_Content->GetSize() == 0)
        return;
    // Shortcuts belong to the window.
    if (event.ControlDown() || event.AltDown()) {
        event.Skip();
        return;
    }
    m_NeedRefresh = false;
    m_CursorMoved = false;

    // The state records the view, offset and position flags before the change. Remove and Add
    // receive it so that undo and redo can put the cursor back.
    UndoCursorState state;
    state.m_View = m_ActiveView;
    state.m_PosBefore = state.m_PosAfter = m_CursorOffset;
    state.m_BitBefore = state.m_BitAfter = m_ActiveView->OnQueryPositionFlags();

    switch (event.GetKeyCode()) {
    case WXK_TAB:
        SetActiveView(m_ActiveView == m_Views[0].get() ? m_Views[1].get() : m_Views[0].get());
        m_NeedRefresh = true;
        break;
    case WXK_DELETE:
        m_Content->Remove(state, m_CursorOffset, 1);
        // Removing the last byte must not leave the cursor past the end.
        if (m_CursorOffset >= m_Content->GetSize()) {
            // For example, with 10 bytes and the cursor on byte 9, deleting leaves 9 bytes and the
            // cursor moves to 8.
            m_CursorOffset = m_Content->GetSize() ? m_Content->GetSize() - 1 : 0;
            m_CursorMoved = true;
        }
        m_NeedRefresh = true;
        break;
    case WXK_INSERT:
        m_Content->Add(state, m_CursorOffset, 1, nullptr);
        m_NeedRefresh = true;
        break;
    case WXK_HOME:
        m_CursorOffset = 0;
        m_CursorMoved = true;
        break;
    case WXK_END:
        // The size is at least 1 here because of the check at the top.
        m_CursorOffset = m_Content->GetSize() - 1;
        m_CursorMoved = true;
        break;
    case WXK_LEFT:
        m_ActiveView->CursorLeft();
        break;
    case WXK_RIGHT:
        m_ActiveView->CursorRight();
        break;
    case WXK_UP:
        m_ActiveView->CursorUp();
        break;
    case WXK_DOWN:
        m_ActiveView->CursorDown();
        break;
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
        // Half a screen of single-line steps. With 20 lines that is 10 steps, each handled by the
        // view.
        for (int i = 0; i < m_Lines / 2; ++i) {
            if (event.GetKeyCode() == WXK_PAGEUP)
                m_ActiveView->CursorUp();
            else
                m_ActiveView->CursorDown();
        }
        break;
    default: {
        const wxChar ch = event.GetUnicodeKey();
        // Any other key is typed into the active view if it carries a character. A refresh follows
        // even when nothing changed.
        if (ch != WXK_NONE)
            m_ActiveView->TypeChar(ch);
        m_NeedRefresh = true;
        break;
    }
    }

    if (m_CursorMoved) {
        EnsureCursorVisible();
        PropagateCursor(-1);
        m_NeedRefresh = true;
    }
    if (m_NeedRefresh) {
        // Also after a change that leaves the cursor where it was (the last
        // byte typed over, a byte removed or inserted): the size and the
        // values at the cursor changed all the same.
        UpdateStatus();
        m_DrawArea->Refresh();
    }
}

void HexEditPanel::OnLeftDown(wxMouseEvent& event)
{
    HandleMouse(event, false);
}

void HexEditPanel::OnMouseMotion(wxMouseEvent& event)
{
    if (m_Dragging)
        HandleMouse(event, true);
}

void HexEditPanel::OnMouseRelease(wxMouseEvent& event)
{
    m_Dragging = false;
    event.Skip();
}

void HexEditPanel::HandleMouse(wxMouseEvent& event, bool dragging)
{
    if (!m_Content)
        return;
    m_DrawArea->SetFocus();
    // The pointer is clamped into the grid, so a drag outside the area acts on the nearest cell.
    const int col = std::clamp(event.GetX() / m_CharWidth, 0, std::max(m_Cols - 1, 0));
    const int row = std::max(0, std::min(event.GetY() / m_CharHeight, m_Lines - 1));

    int c = 0;
    HexEditViewBase* view = m_ActiveView;
    if (!dragging) {
        // A press picks the view under the pointer and the column within it. A press on the offset
        // column or a gap ends any drag.
        const int index = HexPanelHelpers::ViewAtColumn(col, m_ViewWidths[0], m_ViewWidths[1], c);
        if (index < 0) {
            m_Dragging = false;
            return;
        }
        view = m_Views[index].get();
    } else {
        // A drag stays in the active view and measures from that view's first cell, even when the
        // pointer crosses into the other view. For example, with a first view 48 cells wide and
        // the pointer at cell 70, the character view gets column 70 − 11 − 50 = 9.
        c = col - kOffsetCells;
        if (view == m_Views[1].get())
            c -= m_ViewWidths[0] + 2;
    }
    // The drag starts before the end-of-file check, so a press below the last byte still lets a
    // later motion pick a byte.
    m_Dragging = true;
    c = std::clamp(c, 0, m_ViewWidths[view == m_Views[0].get() ? 0 : 1]);
    int flags = 0;
    const int byte = std::clamp(view->ColumnToByte(c, flags), 0, static_cast<int>(m_LineBytes) - 1);

    const OffsetT offset = ComputeScreenStart() + static_cast<OffsetT>(row) * m_LineBytes + byte;
    // A press below the last byte changes nothing, not even the active column.
    if (offset >= m_Content->GetSize())
        return;
    if (view != m_ActiveView) {
        SetActiveView(view);
        m_DrawArea->Refresh();
    }
    // The same byte with the same position flags changes nothing and is not repainted.
    if (offset == m_CursorOffset && m_ActiveView->OnQueryPositionFlags() == flags)
        return;
    m_CursorOffset = offset;
    PropagateCursor(flags);
    UpdateStatus();
    EnsureCursorVisible();
    m_DrawArea->Refresh();
}

void HexEditPanel::UpdateStatus()
{
    if (!m_Content) {
        m_Status->SetLabel(m_ErrorText);
        return;
    }
    const OffsetT size = m_Content->GetSize();
    m_Status->SetLabel(HexPanelHelpers::StatusText(size, m_CursorOffset));
    unsigned char bytes[4] = {0, 0, 0, 0};
    // Up to 4 bytes are read at the cursor. Two bytes before the end, count is 2. At or past the
    // end, as in an empty file, count is 0 and the buffer stays zero.
    const OffsetT count = m_CursorOffset < size ? m_Content->Read(bytes, m_CursorOffset, 4) : 0;
    const auto texts = HexPanelHelpers::PreviewTexts(bytes, count);
    for (std::size_t i = 0; i < texts.size(); ++i)
        m_PreviewValues[i]->SetLabel(texts[i]);
    // This label started with the placeholder text and never shows a value.
    m_BlankValue->SetLabel("");
}

wxString HexEditPanel::StatusText() const
{
    return m_Status->GetLabel();
}

wxString HexEditPanel::PreviewText(int index) const
{
    // The index follows the array order: byte, BE word, LE word, BE dword, LE dword.
    return m_PreviewValues[static_cast<std::size_t>(index)]->GetLabel();
}

bool HexEditPanel::Save()
{
    if (!m_Content)
        return false;
    // The focus goes back to the drawing area even when writing fails.
    const bool saved = m_Content->WriteFile(m_FilePath);
    TakeBackKeyboard();
    return saved;
}

void HexEditPanel::TakeBackKeyboard()
{
    // A progress dialog or a message box disabled this window while it ran,
    // and the toolkit hands the keyboard to no one when it is enabled again.
    m_DrawArea->SetFocus();
}

bool HexEditPanel::IsModified()
{
    return m_Content && m_Content->IsModified();
}

bool HexEditPanel::CanUndo()
{
    return m_Content && m_Content->CanUndo();
}

bool HexEditPanel::CanRedo()
{
    return m_Content && m_Content->CanRedo();
}

void HexEditPanel::SetModified(bool modified)
{
    if (m_Content)
        m_Content->SetModified(modified);
}

void HexEditPanel::Undo()
{
    if (m_Content)
        RestoreCursor(m_Content->Undo(), true);
}

void HexEditPanel::Redo()
{
    if (m_Content)
        RestoreCursor(m_Content->Redo(), false);
}

void HexEditPanel::RestoreCursor(const UndoCursorState* state, bool before)
{
    // With no state returned, only the status and the view are refreshed.
    if (state) {
        m_CursorOffset = before ? state->m_PosBefore : state->m_PosAfter;
        SetActiveView(state->m_View);
        PropagateCursor(before ? state->m_BitBefore : state->m_BitAfter);
    }
    UpdateStatus();
    EnsureCursorVisible();
    m_DrawArea->Refresh();
}

void HexEditPanel::GotoOffset()
{
    if (!m_Content || m_Content->GetSize() == 0)
        return;
    const OffsetT last = m_Content->GetSize() - 1;
    wxString proposal = wxString::Format("%lld", static_cast<long long>(m_CursorOffset));
    OffsetT target = 0;
    // Asks until the text parses or the answer is empty, as after Cancel. A bad entry is offered
    // again, trimmed, in the next prompt. The current cursor serves relative forms, and `last`
    // bounds the result.
    for (;;) {
        wxString answer = wxGetTextFromUser(_("Enter offset\n\nAvailable forms are:\n * Decimal ( 100 )\n"
                                              " * Hexadecimal ( 1AB, 0x1AB, 1ABh )\n"
                                              " * Offset from current ( +100, -100, +0x1AB )"),
                                            _("Goto offset"), proposal, this);
        if (answer.empty())
            return;
        if (HexPanelHelpers::ParseOffset(answer, m_CursorOffset, last, target))
            break;
        wxMessageBox(_("Invalid offset !!!.\n"), "Message", wxOK | wxCENTRE);
        proposal = answer.Trim(true).Trim(false);
    }
    m_CursorOffset = target;
    PropagateCursor(-1);
    UpdateStatus();
    EnsureCursorVisible();
    m_DrawArea->Refresh();
}

bool HexEditPanel::Export()
{
    if (!m_Content)
        return false;
    // Suggests the title's last path part. AfterLast returns the whole string when the character
    // is absent, so a title without backslashes is split at slashes instead. For example,
    // "dir/a.bin" becomes "a.bin".
    wxString name = m_Title.AfterLast('\\');
    if (name == m_Title)
        name = m_Title.AfterLast('/');
    // "*.*" alone hides files without a dot in the GTK chooser.
    wxFileDialog dialog(this, _("Export to"), wxEmptyString, name, "All Files (*.*)|*.*;*",
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
    const bool chosen = dialog.ShowModal() == wxID_OK;
    // Exporting writes the content to the chosen path and leaves m_FilePath as it is. Cancel
    // returns false without a message.
    const bool written = chosen && m_Content->WriteFile(FileDialogs::ChosenPath(dialog));
    if (chosen && !written)
        wxMessageBox(_("Error trying to export file.\n"), "Message", wxOK | wxCENTRE);
    TakeBackKeyboard();
    return written;
}

void HexEditPanel::RunSearch(bool again)
{
    if (!m_Content || m_Content->GetSize() == 0)
        return;
    SearchDialog dialog(this, m_Content.get(), m_CursorOffset, m_SearchString, m_SearchHex, m_SearchText,
                        m_SearchDirection, m_SearchStartFrom);
    bool takeBack;
    // Find Next with earlier search text runs the search without showing the dialog, and its
    // result is always taken back. A shown dialog is taken back only on OK.
    if (again && !m_SearchText.empty()) {
        dialog.SetReturnCode(wxID_CANCEL);
        dialog.Run();
        takeBack = true;
    } else {
        takeBack = dialog.ShowModal() == wxID_OK;
    }
    if (takeBack) {
        m_SearchString = dialog.GetSearchString();
        m_SearchHex = dialog.GetSearchHex();
        m_SearchText = dialog.GetSearchText();
        m_SearchDirection = dialog.GetSearchDirection();
        m_SearchStartFrom = dialog.GetSearchStartFrom();
        // The dialog's offset becomes the cursor, and the settings are kept for the next search.
        m_CursorOffset = dialog.GetOffset();
        PropagateCursor(-1);
        UpdateStatus();
        EnsureCursorVisible();
        m_DrawArea->Refresh();
    }
    m_DrawArea->SetFocus();
}
