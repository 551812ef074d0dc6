// The item window's set-up, appearance, focus and scrolling. Its other
// concerns have files of their own: Items (the tree, its walks, deletion,
// search and sorting), Attributes, Layout (measuring, placing rows, hit
// testing), Paint, Input (mouse, keyboard, selection, expansion) and Edit
// (in-place editing).

#include "xxTreeListMainWindow.h"

#include "wxEditTextCtrl.h"
#include "xxTreeListCtrl.h"
#include "xxTreeListHeaderWindow.h"
#include "xxTreeListMainWindowShared.h"
#include "xxTreeListRenameTimer.h"
#include "xxTreeListWalks.h"

#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/settings.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

using namespace xxTreeListShared;

namespace
{
wxFont BoldTwin(const wxFont& font)
{
    wxFont bold(font);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    return bold;
}
}

wxIMPLEMENT_DYNAMIC_CLASS(xxTreeListMainWindow, wxScrolledCanvas);

wxBEGIN_EVENT_TABLE(xxTreeListMainWindow, wxScrolledCanvas)
    EVT_PAINT(xxTreeListMainWindow::OnPaint)
    EVT_ERASE_BACKGROUND(xxTreeListMainWindow::OnEraseBackground)
    EVT_MOUSE_EVENTS(xxTreeListMainWindow::OnMouse)
    EVT_CHAR(xxTreeListMainWindow::OnChar)
    EVT_SET_FOCUS(xxTreeListMainWindow::OnSetFocus)
    EVT_KILL_FOCUS(xxTreeListMainWindow::OnKillFocus)
    EVT_IDLE(xxTreeListMainWindow::OnIdle)
    EVT_MOUSE_CAPTURE_LOST(xxTreeListMainWindow::OnCaptureLost)
wxEND_EVENT_TABLE()

namespace
{
bool IsScrollWinEvent(wxEventType type)
{
    return type == wxEVT_SCROLLWIN_TOP || type == wxEVT_SCROLLWIN_BOTTOM ||
           type == wxEVT_SCROLLWIN_LINEUP || type == wxEVT_SCROLLWIN_LINEDOWN ||
           type == wxEVT_SCROLLWIN_PAGEUP || type == wxEVT_SCROLLWIN_PAGEDOWN ||
           type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE;
}
}

// The toolkit scrolls a scrolled window in a handler of its own that runs
// whatever the window's own handlers did with the event. This one stands
// before it: the control's owner sees each scroll event first, and one it
// handles is not scrolled by the toolkit as well. Every other event goes on
// as if this handler were not there (through the chain's own walk the
// toolkit's handler would give it to the window a second time).
class xxTreeListMainWindow::ScrollGate : public wxEvtHandler
{
public:
    explicit ScrollGate(xxTreeListMainWindow& window) : m_window(window) {}

    bool ProcessEvent(wxEvent& event) override
    {
        if (IsScrollWinEvent(event.GetEventType()) && m_window.m_owner) {
            wxScrollWinEvent copy(static_cast<wxScrollWinEvent&>(event));
            if (m_window.m_owner->GetEventHandler()->ProcessEvent(copy))
                return true;
        }
        wxEvtHandler* next = GetNextHandler();
        if (!next || event.ShouldProcessOnlyIn(this))
            return false;
        return next->ProcessEvent(event);
    }

private:
    xxTreeListMainWindow& m_window;
};

xxTreeListMainWindow::xxTreeListMainWindow()
{
    Init();
}

xxTreeListMainWindow::xxTreeListMainWindow(xxTreeListCtrl* parent, wxWindowID id,
                                           const wxPoint& pos, const wxSize& size, long style,
                                           const wxValidator& validator, const wxString& name)
{
    Init();
    Create(parent, id, pos, size, style, validator, name);
}

void xxTreeListMainWindow::Init()
{
    m_highlightBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_unfocusedHighlightBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
    m_renameTimer = std::make_unique<xxTreeListRenameTimer>(this);
    m_clock = [] { return wxGetLocalTimeMillis(); };
    m_normalFont = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    m_boldFont = BoldTwin(m_normalFont);
    m_toolTipItem = NoToolTipShown();
}

bool xxTreeListMainWindow::Create(xxTreeListCtrl* parent, wxWindowID id, const wxPoint& pos,
                                  const wxSize& size, long style, const wxValidator& validator,
                                  const wxString& name)
{
    // The whole window is painted by OnPaint: nothing is erased before.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    if (!wxScrolledCanvas::Create(parent, id, pos, size, style | wxHSCROLL | wxVSCROLL, name))
        return false;
    SetValidator(validator);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX));
    // Stippled pens assert on GTK; a dotted grey pen draws the same lines.
    m_dottedPen = wxPen(*wxLIGHT_GREY, 1, wxPENSTYLE_DOT);
    m_owner = parent;
    m_mainColumn = 0;
    m_scrollGate = std::make_unique<ScrollGate>(*this);
    PushEventHandler(m_scrollGate.get());
    return true;
}

xxTreeListMainWindow::~xxTreeListMainWindow()
{
    if (m_scrollGate)
        RemoveEventHandler(m_scrollGate.get());
    m_renameTimer->Stop();
    if (m_editControl) {
        m_editControl->Detach();
        delete m_editControl;
        m_editControl = nullptr;
    }
    DeleteRoot();
    if (m_ownsImageListNormal)
        delete m_imageListNormal;
    if (m_ownsImageListState)
        delete m_imageListState;
    if (m_ownsImageListButtons)
        delete m_imageListButtons;
}

xxTreeListHeaderWindow* xxTreeListMainWindow::Header() const
{
    return m_owner ? m_owner->GetHeaderWindow() : nullptr;
}

bool xxTreeListMainWindow::SetFont(const wxFont& font)
{
    wxScrolledCanvas::SetFont(font);
    // Every row changes size; painting relies on fresh positions.
    ++m_measureGeneration;
    SetDirty();
    m_normalFont = font;
    m_boldFont = BoldTwin(font);
    MeasureLineHeight();
    return true;
}

bool xxTreeListMainWindow::SetBackgroundColour(const wxColour& colour)
{
    if (!wxScrolledCanvas::SetBackgroundColour(colour))
        return false;
    Refresh();
    return true;
}

bool xxTreeListMainWindow::SetForegroundColour(const wxColour& colour)
{
    if (!wxScrolledCanvas::SetForegroundColour(colour))
        return false;
    Refresh();
    return true;
}

void xxTreeListMainWindow::SetWindowStyleFlag(long style)
{
    if ((style ^ GetWindowStyleFlag()) & wxTR_MULTIPLE)
        UnselectAll();
    wxScrolledCanvas::SetWindowStyleFlag(style);
    SetDirty();
}

void xxTreeListMainWindow::SetIndent(unsigned int indent)
{
    m_indent = std::max<unsigned int>(kMinIndent, indent);
    SetDirty();
}

void xxTreeListMainWindow::SetLineSpacing(unsigned int spacing)
{
    m_lineSpacing = spacing;
    SetDirty();
    MeasureLineHeight();
}

namespace
{
void ReplaceList(wxImageList*& slot, bool& owned, wxImageList* list, bool takeOwnership)
{
    if (owned && slot != list)
        delete slot;
    slot = list;
    owned = takeOwnership;
}
}

void xxTreeListMainWindow::SetImageList(wxImageList* list)
{
    ReplaceList(m_imageListNormal, m_ownsImageListNormal, list, false);
    SetDirty();
    MeasureLineHeight();
}

void xxTreeListMainWindow::AssignImageList(wxImageList* list)
{
    SetImageList(list);
    m_ownsImageListNormal = true;
}

void xxTreeListMainWindow::SetStateImageList(wxImageList* list)
{
    ReplaceList(m_imageListState, m_ownsImageListState, list, false);
}

void xxTreeListMainWindow::AssignStateImageList(wxImageList* list)
{
    ReplaceList(m_imageListState, m_ownsImageListState, list, true);
}

void xxTreeListMainWindow::SetButtonsImageList(wxImageList* list)
{
    ReplaceList(m_imageListButtons, m_ownsImageListButtons, list, false);
    SetDirty();
    MeasureLineHeight();
}

void xxTreeListMainWindow::AssignButtonsImageList(wxImageList* list)
{
    SetButtonsImageList(list);
    m_ownsImageListButtons = true;
}

bool xxTreeListMainWindow::HasButtons() const
{
    return m_imageListButtons || HasFlag(wxTR_HAS_BUTTONS) || HasFlag(wxTR_TWIST_BUTTONS);
}

void xxTreeListMainWindow::OnIdle(wxIdleEvent& event)
{
    if (m_dirty) {
        m_dirty = false;
        PlaceRows();
        Refresh();
        UpdateScrollbars();
    }
    event.Skip();
}

int xxTreeListMainWindow::GetScrollOffsetX() const
{
    int xUnit = 0, yUnit = 0, x = 0, y = 0;
    GetScrollPixelsPerUnit(&xUnit, &yUnit);
    GetViewStart(&x, &y);
    return x * xUnit;
}

int xxTreeListMainWindow::GetScrollOffsetY() const
{
    int xUnit = 0, yUnit = 0, x = 0, y = 0;
    GetScrollPixelsPerUnit(&xUnit, &yUnit);
    GetViewStart(&x, &y);
    return y * yUnit;
}

void xxTreeListMainWindow::UpdateScrollbars()
{
    if (!m_rootItem) {
        SetScrollbars(0, 0, 0, 0, 0, 0);
        return;
    }
    int xUnit = 0, yUnit = 0;
    GetScrollPixelsPerUnit(&xUnit, &yUnit);
    if (xUnit == 0)
        xUnit = GetCharWidth();
    if (yUnit == 0)
        yUnit = m_lineHeight;

    // The rows' extent comes from the last layout: the content's width is
    // the columns', not the items'.
    const int height = m_contentHeight + yUnit + 2;
    xxTreeListHeaderWindow* header = Header();

    int xPos = 0, yPos = 0;
    GetViewStart(&xPos, &yPos);
    const int oldX = GetScrollOffsetX();
    SetScrollExtent(xUnit, yUnit, ContentWidth(), height, xPos, yPos);
    // The header draws at the rows' horizontal offset: when the scroll bars
    // moved it, the titles must follow.
    if (header && GetScrollOffsetX() != oldX)
        header->Refresh();
}

void xxTreeListMainWindow::AdjustForColumns()
{
    UpdateScrollbars();
    SetDirty();
}

void xxTreeListMainWindow::ScrollTo(const wxTreeItemId& id)
{
    xxTreeListItem* item = Item(id);
    if (!item || !m_rootItem)
        return;
    PlaceRows();

    int xUnit = 0, yUnit = 0;
    GetScrollPixelsPerUnit(&xUnit, &yUnit);
    // Before the first layout at idle time there are no units yet: use the
    // ones that layout will choose, so that a row shown right after the tree
    // was built still comes into view.
    if (xUnit == 0)
        xUnit = GetCharWidth();
    if (yUnit == 0)
        yUnit = m_lineHeight;
    int startX = 0, startY = 0;
    GetViewStart(&startX, &startY);
    const int top = startY * yUnit;
    int clientWidth = 0, clientHeight = 0;
    GetClientSize(&clientWidth, &clientHeight);

    const int height = m_contentHeight + yUnit + 2;

    int newY;
    if (item->m_y <= top + 2)
        newY = item->m_y / yUnit;
    else if (item->m_y + RowHeight(item) > top + clientHeight)
        newY = (item->m_y + yUnit + 2 + RowHeight(item) - clientHeight) / yUnit;
    else
        return;
    SetScrollExtent(xUnit, yUnit, ContentWidth(), height, startX, newY);
}

int xxTreeListMainWindow::ContentWidth() const
{
    xxTreeListHeaderWindow* header = Header();
    return (header ? header->GetTotalWidth() : 0) + 2;
}

// Rows move sideways only when the columns are wider than the window. The
// toolkit never takes the content as narrower than the window, and measures
// it against the room left beside a vertical scroll bar: with that bar
// shown, rows whose columns fit would scroll one or two units sideways.
void xxTreeListMainWindow::SetScrollExtent(int xUnit, int yUnit, int width, int height, int xPos,
                                           int yPos)
{
    const bool sideways = xUnit > 0 && width > GetClientSize().GetWidth();
    SetScrollbars(sideways ? xUnit : 0, yUnit, sideways ? width / xUnit : 0,
                  yUnit ? height / yUnit : 0, sideways ? xPos : 0, yPos);
}

void xxTreeListMainWindow::RefreshRow(xxTreeListItem* item)
{
    if (m_dirty || !item)
        return;
    int x = 0, y = 0;
    CalcScrolledPosition(0, item->m_y, &x, &y);
    int virtualWidth = 0, virtualHeight = 0;
    GetVirtualSize(&virtualWidth, &virtualHeight);
    RefreshRect(wxRect(x, y, std::max(virtualWidth, GetClientSize().GetWidth()), RowHeight(item)));
}

// Only rows on the screen need repainting: the walk goes from the window's
// top edge to its bottom edge, so a focus change costs the rows shown. While
// the rows wait for their layout the coming idle time repaints everything.
void xxTreeListMainWindow::RefreshSelectedRows()
{
    if (!m_rootItem || m_dirty)
        return;
    PlaceRows();
    const int top = GetScrollOffsetY();
    const int bottom = top + GetClientSize().GetHeight();
    xxTreeListItem* item = RowContaining(top);
    for (; item && item->m_y <= bottom; item = xxTreeListWalk::Next(item, true))
        if (item->IsSelected())
            RefreshRow(item);
}

void xxTreeListMainWindow::RefreshResizeLine(int contentX)
{
    const int x = contentX - GetScrollOffsetX();
    RefreshRect(wxRect(x - 2, 0, 5, GetClientSize().GetHeight()), false);
}

xxTreeListMainWindow::EventScope::EventScope(xxTreeListMainWindow& window) : m_window(window)
{
    ++m_window.m_eventScopes;
}

xxTreeListMainWindow::EventScope::~EventScope()
{
    if (--m_window.m_eventScopes == 0)
        m_window.m_graveyard.clear();
}

void xxTreeListMainWindow::OnSetFocus(wxFocusEvent& event)
{
    m_hasFocus = true;
    RefreshSelectedRows();
    RefreshRow(m_currentItem);
    event.Skip();
}

void xxTreeListMainWindow::OnKillFocus(wxFocusEvent& event)
{
    m_hasFocus = false;
    RefreshSelectedRows();
    RefreshRow(m_currentItem);
    event.Skip();
}

// The titles follow the rows sideways at once, not at the next paint.
void xxTreeListMainWindow::ScrollWindow(int dx, int dy, const wxRect* rect)
{
    wxScrolledCanvas::ScrollWindow(dx, dy, rect);
    xxTreeListHeaderWindow* header = Header();
    if (dx != 0 && header) {
        header->Refresh();
        header->Update();
    }
}

void xxTreeListMainWindow::OnCaptureLost(wxMouseCaptureLostEvent& WXUNUSED(event))
{
}
