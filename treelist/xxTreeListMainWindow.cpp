#include "xxTreeListMainWindow.h"

#include "wxEditTextCtrl.h"
#include "xxTreeListCtrl.h"
#include "xxTreeListHeaderWindow.h"
#include "xxTreeListRenameTimer.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/imaglist.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace
{
constexpr int MARGIN = 2;              // left margin inside a column
constexpr int LINEATROOT = 5;          // extra indentation with wxTR_LINES_AT_ROOT
constexpr int BTNWIDTH = 9;            // drawn expand buttons
constexpr int BTNHEIGHT = 9;
constexpr int MININDENT = 16;
constexpr int SPACING_THRESHOLD = 30;  // taller rows get 10 % more instead of 2 px
constexpr int EXPOSE_HEIGHT = 10000;   // reaches past the bottom of any window
constexpr int FIND_TIMER_TICKS = 500;
constexpr int DRAG_THRESHOLD = 3;

// The tooltip item before any mouse move chose one: no item and not null.
char g_noToolTipShown;
xxTreeListItem* NoToolTipShown()
{
    return reinterpret_cast<xxTreeListItem*>(&g_noToolTipShown);
}

// The item window whose children are being sorted; sorting is not reentrant.
xxTreeListMainWindow* s_treeBeingSorted = nullptr;

int AddSpacing(int height)
{
    return height < SPACING_THRESHOLD ? height + 2 : height + height / 10;
}

// The row behind a handle; a row deleted while a handler still held its
// handle reads as none.
xxTreeListItem* Item(const wxTreeItemId& id)
{
    xxTreeListItem* item = xxTreeListItem::FromId(id);
    return item && !item->IsDeleted() ? item : nullptr;
}

// A row held across an event, read again: null once a handler deleted it.
xxTreeListItem* Alive(xxTreeListItem* item)
{
    return item && !item->IsDeleted() ? item : nullptr;
}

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
    EVT_SCROLLWIN(xxTreeListMainWindow::OnScroll)
    EVT_MOUSE_CAPTURE_LOST(xxTreeListMainWindow::OnCaptureLost)
wxEND_EVENT_TABLE()

// ============================================================================
// construction
// ============================================================================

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
    m_hilightBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    m_hilightUnfocusedBrush = wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW));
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
    m_main_column = 0;
    return true;
}

xxTreeListMainWindow::~xxTreeListMainWindow()
{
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

// ============================================================================
// appearance
// ============================================================================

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
    m_indent = std::max<unsigned int>(MININDENT, indent);
    SetDirty();
}

void xxTreeListMainWindow::SetLineSpacing(unsigned int spacing)
{
    m_linespacing = spacing;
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

// Button and image sizes and the indent follow the image lists and the style.
// Layout uses them as well as painting, so both place rows alike.
void xxTreeListMainWindow::UpdateButtonAndImageSizes()
{
    if (m_imageListButtons && m_imageListButtons->GetImageCount() > 0) {
        m_imageListButtons->GetSize(0, m_btnWidth, m_btnHeight);
    } else if (HasFlag(wxTR_HAS_BUTTONS) || HasFlag(wxTR_TWIST_BUTTONS)) {
        m_btnWidth = BTNWIDTH;
        m_btnHeight = BTNHEIGHT;
    } else {
        m_btnWidth = m_btnHeight = 0;
    }
    m_btnWidth2 = m_btnWidth / 2;
    m_btnHeight2 = m_btnHeight / 2;

    if (m_imageListNormal && m_imageListNormal->GetImageCount() > 0)
        m_imageListNormal->GetSize(0, m_imgWidth, m_imgHeight);
    else
        m_imgWidth = m_imgHeight = 0;
    m_imgWidth2 = m_imgWidth / 2;
    m_imgHeight2 = m_imgHeight / 2;

    if (m_imageListButtons)
        m_indent = std::max(MININDENT, m_btnWidth + MARGIN);
    else if (HasFlag(wxTR_HAS_BUTTONS) || HasFlag(wxTR_TWIST_BUTTONS))
        m_indent = std::max(MININDENT, m_btnWidth + LINEATROOT);
}

void xxTreeListMainWindow::MeasureLineHeight()
{
    wxClientDC dc(this);
    dc.SetFont(m_normalFont);
    m_lineHeight = dc.GetCharHeight() + m_linespacing;
    for (wxImageList* list : {m_imageListNormal, m_imageListButtons}) {
        if (!list)
            continue;
        for (int i = 0; i < list->GetImageCount(); ++i) {
            int w = 0, h = 0;
            list->GetSize(i, w, h);
            if (h > m_lineHeight)
                m_lineHeight = h + m_linespacing;
        }
    }
    m_lineHeight = AddSpacing(m_lineHeight);
}

wxFont xxTreeListMainWindow::RowFont(const xxTreeListItem* item) const
{
    const wxItemAttr* attr = item->RowCell().GetAttr();
    if (attr && attr->GetFont().IsOk())
        return attr->GetFont();
    return item->IsBold() ? m_boldFont : m_normalFont;
}

void xxTreeListMainWindow::MeasureItem(xxTreeListItem* item, wxDC& dc)
{
    // Measuring text is the bulk of a layout; a row whose text and font did
    // not change since it was last measured keeps its extent. Virtual texts
    // may change at any time and are always measured.
    if (HasFlag(xxTR_VIRTUAL) || item->m_measuredGeneration != m_measureGeneration) {
        wxString text = GetItemText(item->GetId(), m_main_column);
        if (text.empty())
            text = wxT(" ");
        wxCoord textWidth = 0, textHeight = 0;
        const wxFont font = RowFont(item);
        dc.GetTextExtent(text, &textWidth, &textHeight, nullptr, nullptr, &font);
        item->m_textWidth = textWidth;
        item->m_textHeight = textHeight;
        item->m_measuredGeneration = m_measureGeneration;
    }
    const int h = AddSpacing(std::max<int>(item->m_textHeight, m_imgHeight));
    item->m_height = h;
    if (h > m_lineHeight)
        m_lineHeight = h;
    item->m_width = m_imgWidth + item->m_textWidth + 2;
}

void xxTreeListMainWindow::RemeasureItem(xxTreeListItem* item)
{
    // While the layout is dirty the coming layout measures every row anyway;
    // building a large tree must not measure each row twice.
    if (m_dirty)
        return;
    const int oldHeight = item->m_height;
    const int oldLineHeight = m_lineHeight;
    wxClientDC dc(this);
    MeasureItem(item, dc);
    // Taller rows move the rows below: they are placed again at idle time.
    if (m_lineHeight != oldLineHeight ||
        (HasFlag(wxTR_HAS_VARIABLE_ROW_HEIGHT) && item->m_height != oldHeight)) {
        SetDirty();
        return;
    }
    RefreshRow(item);
}

// ============================================================================
// layout
// ============================================================================

int xxTreeListMainWindow::MainColumnStart() const
{
    xxTreeListHeaderWindow* header = Header();
    return header ? header->ColumnStart(m_main_column) : 0;
}

int xxTreeListMainWindow::ItemX(int level, int xMainCol) const
{
    int x = xMainCol + MARGIN;
    if (HasFlag(wxTR_LINES_AT_ROOT))
        x += LINEATROOT;
    if (HasButtons())
        x += m_btnWidth - m_btnWidth2;
    else
        x += m_indent - m_indent / 2;
    x += static_cast<int>(m_indent) * (HasFlag(wxTR_HIDE_ROOT) ? level - 1 : level);
    return x;
}

// Where the main column's text starts: after the button or the indentation,
// the image, and the shift of a right- or centre-aligned column.
int xxTreeListMainWindow::MainTextX(xxTreeListItem* item) const
{
    int x = item->m_x + MARGIN;
    if (HasButtons())
        x += m_btnWidth - m_btnWidth2 + LINEATROOT;
    else
        x -= m_indent / 2;
    int image = -1;
    if (m_imageListNormal)
        image = item->GetCurrentImage();
    const int imageSpace = image != -1 ? m_imgWidth + MARGIN : 0;
    xxTreeListHeaderWindow* header = Header();
    if (!header)
        return x + imageSpace;
    const int alignment = header->GetColumn(m_main_column).GetAlignment();
    if (alignment == wxALIGN_RIGHT || alignment == wxALIGN_CENTRE) {
        int textWidth = 0, textHeight = 0;
        const wxFont font = CellFont(item, m_main_column);
        GetTextExtent(GetItemText(item->GetId(), m_main_column), &textWidth, &textHeight,
                      nullptr, nullptr, &font);
        x = AlignedX(x, header->ColumnStart(m_main_column), header->GetColumnWidth(m_main_column),
                     alignment, imageSpace + textWidth);
    }
    return x + imageSpace;
}

// Where a cell's content starts so that it ends at the column's right edge
// (right) or sits in the middle of the room left of it (centre). The room is
// what remains right of `x`: in the main column the indentation and button
// come first, and the text must not be pushed past the column.
int xxTreeListMainWindow::AlignedX(int x, int colStart, int colWidth, int alignment,
                                   int contentWidth) const
{
    const int columnOffset = HasFlag(xxTR_COLUMN_LINES) ? 1 : 0;
    const int room = colStart + colWidth - x - (contentWidth + columnOffset);
    if (alignment == wxALIGN_RIGHT)
        return x + std::max(0, room);
    if (alignment == wxALIGN_CENTRE)
        return x + std::max(0, room / 2);
    return x;
}

int xxTreeListMainWindow::RowHeight(const xxTreeListItem* item) const
{
    return HasFlag(wxTR_HAS_VARIABLE_ROW_HEIGHT) ? item->m_height : m_lineHeight;
}

void xxTreeListMainWindow::LayoutRows()
{
    if (!m_rootItem)
        return;
    UpdateButtonAndImageSizes();
    wxClientDC dc(this);
    dc.SetFont(m_normalFont);
    // Rows start at the top edge, exactly where painting puts them, so hit
    // tests and scrolling agree with what is on the screen.
    int y = 0;
    LayoutBranch(m_rootItem.get(), 0, y, MainColumnStart(), dc);
    m_contentHeight = y;
    m_rowsPlaced = true;
}

void xxTreeListMainWindow::PlaceRows()
{
    if (!m_rowsPlaced)
        LayoutRows();
}

void xxTreeListMainWindow::LayoutBranch(xxTreeListItem* item, int level, int& y, int xMainCol,
                                        wxDC& dc)
{
    // Branches are walked with an explicit stack: a deeply nested document
    // must not exhaust the call stack.
    struct Frame
    {
        xxTreeListItem* item;
        int level;
    };
    std::vector<Frame> stack{{item, level}};
    while (!stack.empty()) {
        Frame frame = stack.back();
        stack.pop_back();
        xxTreeListItem* current = frame.item;
        const bool hiddenRoot = HasFlag(wxTR_HIDE_ROOT) && frame.level == 0;
        if (!hiddenRoot) {
            MeasureItem(current, dc);
            current->m_x = ItemX(frame.level, xMainCol);
            current->m_y = y;
            current->m_textX = MainTextX(current);
            y += RowHeight(current);
            if (!current->IsExpanded())
                continue;
        }
        const auto& children = current->GetChildren();
        for (size_t i = children.size(); i-- > 0;)
            stack.push_back({children[i], frame.level + 1});
    }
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
    const int width = (header ? header->GetTotalWidth() : 0) + 2;

    int xPos = 0, yPos = 0;
    GetViewStart(&xPos, &yPos);
    const int oldX = GetScrollOffsetX();
    int clientWidth = 0, clientHeight = 0;
    GetClientSize(&clientWidth, &clientHeight);
    if (width < clientWidth)
        xPos = 0;
    SetScrollbars(xUnit, yUnit, xUnit ? width / xUnit : 0, yUnit ? height / yUnit : 0, xPos, yPos);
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
    xxTreeListHeaderWindow* header = Header();
    const int width = header ? header->GetTotalWidth() : 0;

    int newY;
    if (item->m_y <= top + 2)
        newY = item->m_y / yUnit;
    else if (item->m_y + RowHeight(item) > top + clientHeight)
        newY = (item->m_y + yUnit + 2 + RowHeight(item) - clientHeight) / yUnit;
    else
        return;
    SetScrollbars(xUnit, yUnit, width / xUnit, height / yUnit, startX, newY);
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

void xxTreeListMainWindow::RefreshSelectedRows()
{
    if (!m_rootItem)
        return;
    std::vector<xxTreeListItem*> stack{m_rootItem.get()};
    while (!stack.empty()) {
        xxTreeListItem* item = stack.back();
        stack.pop_back();
        if (item->IsSelected())
            RefreshRow(item);
        for (const auto& child : item->GetChildren())
            stack.push_back(child.get());
    }
}

void xxTreeListMainWindow::RefreshResizeLine(int contentX)
{
    const int x = contentX - GetScrollOffsetX();
    RefreshRect(wxRect(x - 2, 0, 5, GetClientSize().GetHeight()), false);
}

int xxTreeListMainWindow::CellWidth(int column, xxTreeListItem* item)
{
    if (!item)
        return 0;
    int ancestors = 0;
    for (xxTreeListItem* p = item->GetItemParent(); p; p = p->GetItemParent())
        if (!(p == m_rootItem.get() && HasFlag(wxTR_HIDE_ROOT)))
            ++ancestors;
    return CellWidth(column, item, ancestors);
}

int xxTreeListMainWindow::CellWidth(int column, xxTreeListItem* item, int ancestors)
{
    int w = 0, h = 0;
    const wxFont font = RowFont(item);
    GetTextExtent(GetItemText(item->GetId(), column), &w, &h, nullptr, nullptr, &font);
    if (column != m_main_column)
        return w + 8;
    w += 10;
    if (HasFlag(wxTR_LINES_AT_ROOT))
        w += LINEATROOT;
    if (HasButtons())
        w += m_btnWidth + LINEATROOT;
    if (item->GetCurrentImage() != -1)
        w += m_imgWidth;
    return w + static_cast<int>(m_indent) * ancestors;
}

int xxTreeListMainWindow::GetBestColumnWidth(int column, const wxTreeItemId& parentId)
{
    xxTreeListItem* parent = parentId.IsOk() ? Item(parentId) : m_rootItem.get();
    if (!parent)
        return 0;
    const int limit = GetClientSize().GetWidth();
    int width = 0;
    if (!HasFlag(wxTR_HIDE_ROOT))
        width = CellWidth(column, parent);
    // Every row shown below the parent, with its depth, without recursion.
    std::vector<std::pair<xxTreeListItem*, int>> stack;
    int ancestors = 0;
    for (xxTreeListItem* p = parent; p; p = p->GetItemParent())
        if (!(p == m_rootItem.get() && HasFlag(wxTR_HIDE_ROOT)))
            ++ancestors;
    for (const auto& child : parent->GetChildren())
        stack.emplace_back(child.get(), ancestors);
    while (width <= limit && !stack.empty()) {
        const auto [item, depth] = stack.back();
        stack.pop_back();
        width = std::max(width, CellWidth(column, item, depth));
        if (item->IsExpanded())
            for (const auto& child : item->GetChildren())
                stack.emplace_back(child.get(), depth + 1);
    }
    return std::min(width, limit);
}

// ============================================================================
// items
// ============================================================================

namespace
{
wxArrayString InitialTexts(int columnCount, int mainColumn, const wxString& text)
{
    wxArrayString texts;
    texts.Add(wxEmptyString, std::max(0, columnCount));
    // With the main column removed there is no place for the text.
    if (mainColumn >= 0 && mainColumn < columnCount)
        texts[mainColumn] = text;
    return texts;
}
}

wxTreeItemId xxTreeListMainWindow::AddRoot(const wxString& text, int image, int selectedImage,
                                           wxTreeItemData* data)
{
    xxTreeListHeaderWindow* header = Header();
    if (m_rootItem || !header || header->GetColumnCount() == 0)
        return wxTreeItemId();
    SetDirty();
    m_rootItem = std::make_unique<xxTreeListItem>(
        this, nullptr, InitialTexts(header->GetColumnCount(), m_main_column, text), image,
        selectedImage, data);
    if (data)
        data->SetId(m_rootItem->GetId());
    if (HasFlag(wxTR_HIDE_ROOT)) {
        m_rootItem->SetHasPlus(true);
        m_rootItem->SetCollapsed(false);
        MakeCurrent(m_rootItem->FirstChild());
    }
    return m_rootItem->GetId();
}

wxTreeItemId xxTreeListMainWindow::DoInsertItem(xxTreeListItem* parent, size_t position,
                                                const wxString& text, int image,
                                                int selectedImage, wxTreeItemData* data)
{
    xxTreeListHeaderWindow* header = Header();
    if (!parent || !header)
        return wxTreeItemId();
    SetDirty();
    auto item = std::make_unique<xxTreeListItem>(
        this, parent, InitialTexts(header->GetColumnCount(), m_main_column, text), image,
        selectedImage, data);
    xxTreeListItem* raw = item.get();
    if (data)
        data->SetId(raw->GetId());
    parent->InsertChild(position, std::move(item));
    return raw->GetId();
}

wxTreeItemId xxTreeListMainWindow::InsertItem(const wxTreeItemId& parentId, size_t before,
                                              const wxString& text, int image, int selectedImage,
                                              wxTreeItemData* data)
{
    xxTreeListItem* parent = Item(parentId);
    if (!parent || before > parent->GetChildCount())
        return wxTreeItemId();
    return DoInsertItem(parent, before, text, image, selectedImage, data);
}

wxTreeItemId xxTreeListMainWindow::InsertItem(const wxTreeItemId& parentId,
                                              const wxTreeItemId& previous, const wxString& text,
                                              int image, int selectedImage, wxTreeItemData* data)
{
    xxTreeListItem* parent = Item(parentId);
    if (!parent)
        return wxTreeItemId();
    const int index = parent->IndexOfChild(Item(previous));
    return DoInsertItem(parent, static_cast<size_t>(index + 1), text, image, selectedImage, data);
}

wxTreeItemId xxTreeListMainWindow::AppendItem(const wxTreeItemId& parentId, const wxString& text,
                                              int image, int selectedImage, wxTreeItemData* data)
{
    xxTreeListItem* parent = Item(parentId);
    if (!parent)
        return wxTreeItemId();
    return DoInsertItem(parent, parent->GetChildCount(), text, image, selectedImage, data);
}

wxTreeItemId xxTreeListMainWindow::PrependItem(const wxTreeItemId& parentId, const wxString& text,
                                               int image, int selectedImage, wxTreeItemData* data)
{
    return DoInsertItem(Item(parentId), 0, text, image, selectedImage, data);
}

void xxTreeListMainWindow::EndOpenEdit()
{
    if (m_editControl)
        m_editControl->FinishEdit(true);
}

// The repairs done for an item before its children go: the current item
// moves to its next sibling (none when it was the last), the anchor is
// dropped, and the selection follows the current item.
void xxTreeListMainWindow::PrepareDeletion(xxTreeListItem* item)
{
    item->m_deletionPrepared = true;
    SetDirty();
    EndOpenEdit();
    if (item->IsDeleted())
        return;
    if (item == m_dragItem) {
        m_isDragStarted = m_isDragging = false;
        if (HasCapture())
            ReleaseMouse();
    }
    if (item == m_curItem) {
        xxTreeListItem* parent = item->GetItemParent();
        MakeCurrent(parent);
        if (parent)
            MakeCurrent(item->NextSibling());
    }
    if (item == m_shiftItem)
        m_shiftItem = nullptr;
    if (item == m_selectItem) {
        m_selectItem = m_curItem;
        SelectItem(wxTreeItemId(m_curItem), wxTreeItemId(), true);
    }
}

void xxTreeListMainWindow::Bury(xxTreeListItem* item)
{
    // Whatever a handler pointed at the item since its repairs, the window
    // keeps no pointer to it.
    if (item == m_curItem)
        m_curItem = nullptr;
    if (item == m_shiftItem)
        m_shiftItem = nullptr;
    if (item == m_selectItem)
        m_selectItem = nullptr;
    if (item == m_editItem)
        m_editItem = nullptr;
    if (item == m_dragItem) {
        m_isDragStarted = m_isDragging = false;
        m_dragItem = nullptr;
        if (HasCapture())
            ReleaseMouse();
    }
    if (item == m_toolTipItem)
        m_toolTipItem = NoToolTipShown();
    item->MarkDeleted();
    std::unique_ptr<xxTreeListItem> owned;
    if (xxTreeListItem* parent = item->GetItemParent())
        owned = parent->TakeChild(item);
    else if (item == m_rootItem.get())
        owned = std::move(m_rootItem);
    if (m_eventScopes > 0)
        m_graveyard.push_back(std::move(owned));
}

// Walks the subtree with an explicit path instead of recursion (a chain may
// be a hundred thousand deep). Each item is repaired first, then its
// children go last to first, then it is announced and removed. Handlers run
// inside every step and may delete or add rows anywhere: after each step the
// walk reads the tree again from the path, dropping the rows that are gone.
void xxTreeListMainWindow::DeleteSubtree(xxTreeListItem* top)
{
    EventScope scope(*this);
    SetDirty();
    std::vector<xxTreeListItem*> path{top};
    while (!path.empty() && !top->IsDeleted()) {
        xxTreeListItem* item = path.back();
        if (item->IsDeleted()) {
            path.pop_back();
        } else if (!item->m_deletionPrepared) {
            PrepareDeletion(item);
        } else if (item->HasChildren()) {
            path.push_back(item->LastChild());
        } else if (!item->m_deletionAnnounced) {
            item->m_deletionAnnounced = true;
            SendEvent(wxEVT_TREE_DELETE_ITEM, item);
        } else {
            Bury(item);
            path.pop_back();
        }
    }
}

void xxTreeListMainWindow::Delete(const wxTreeItemId& id)
{
    EventScope scope(*this);
    EndOpenEdit();
    xxTreeListItem* item = Item(id);
    if (!item || item == m_rootItem.get() || !item->GetItemParent())
        return;
    DeleteSubtree(item);
}

void xxTreeListMainWindow::DeleteChildren(const wxTreeItemId& id)
{
    EventScope scope(*this);
    EndOpenEdit();
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    SetDirty();
    while (!item->IsDeleted() && item->HasChildren())
        DeleteSubtree(item->LastChild());
}

void xxTreeListMainWindow::DeleteRoot()
{
    EventScope scope(*this);
    EndOpenEdit();
    xxTreeListItem* root = m_rootItem.get();
    if (!root)
        return;
    SetDirty();
    MakeCurrent(nullptr);
    m_selectItem = nullptr;
    m_shiftItem = nullptr;
    // The root's own repairs are the three lines above.
    root->m_deletionPrepared = true;
    DeleteSubtree(root);
}

void xxTreeListMainWindow::CollapseAndReset(const wxTreeItemId& id)
{
    EventScope scope(*this);
    EndOpenEdit();
    if (!Item(id))
        return;
    Collapse(id);
    DeleteChildren(id);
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

// ============================================================================
// navigation
// ============================================================================

namespace
{
size_t CookieIndex(wxTreeItemIdValue cookie)
{
    return reinterpret_cast<size_t>(cookie);
}
wxTreeItemIdValue IndexCookie(size_t index)
{
    return reinterpret_cast<wxTreeItemIdValue>(index);
}
}

wxTreeItemId xxTreeListMainWindow::GetRootItem() const
{
    return wxTreeItemId(m_rootItem.get());
}

wxTreeItemId xxTreeListMainWindow::GetItemParent(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return wxTreeItemId(item ? item->GetItemParent() : nullptr);
}

wxTreeItemId xxTreeListMainWindow::GetFirstChild(const wxTreeItemId& id,
                                                 wxTreeItemIdValue& cookie) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxTreeItemId();
    cookie = IndexCookie(0);
    return wxTreeItemId(item->FirstChild());
}

wxTreeItemId xxTreeListMainWindow::GetNextChild(const wxTreeItemId& id,
                                                wxTreeItemIdValue& cookie) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxTreeItemId();
    const size_t next = CookieIndex(cookie) + 1;
    if (next >= item->GetChildCount())
        return wxTreeItemId();
    cookie = IndexCookie(next);
    return wxTreeItemId(item->ChildAt(next));
}

wxTreeItemId xxTreeListMainWindow::GetPrevChild(const wxTreeItemId& id,
                                                wxTreeItemIdValue& cookie) const
{
    xxTreeListItem* item = Item(id);
    const size_t index = CookieIndex(cookie);
    if (!item || index == 0 || index > item->GetChildCount())
        return wxTreeItemId();
    cookie = IndexCookie(index - 1);
    return wxTreeItemId(item->ChildAt(index - 1));
}

wxTreeItemId xxTreeListMainWindow::GetLastChild(const wxTreeItemId& id,
                                                wxTreeItemIdValue& cookie) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxTreeItemId();
    const size_t count = item->GetChildCount();
    cookie = IndexCookie(count ? count - 1 : 0);
    return wxTreeItemId(item->LastChild());
}

wxTreeItemId xxTreeListMainWindow::GetNextSibling(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return wxTreeItemId(item ? item->NextSibling() : nullptr);
}

wxTreeItemId xxTreeListMainWindow::GetPrevSibling(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return wxTreeItemId(item ? item->PrevSibling() : nullptr);
}

xxTreeListItem* xxTreeListMainWindow::NextItem(xxTreeListItem* item, bool onlyExpanded) const
{
    if (!item)
        return nullptr;
    if (item->HasChildren() && (!onlyExpanded || item->IsExpanded()))
        return item->FirstChild();
    for (xxTreeListItem* p = item; p; p = p->GetItemParent())
        if (xxTreeListItem* next = p->NextSibling())
            return next;
    return nullptr;
}

xxTreeListItem* xxTreeListMainWindow::PrevItem(xxTreeListItem* item, bool onlyExpanded) const
{
    if (!item || !item->GetItemParent())
        return nullptr;
    xxTreeListItem* prev = item->PrevSibling();
    if (!prev)
        return item->GetItemParent();
    while (prev->HasChildren() && (!onlyExpanded || prev->IsExpanded()))
        prev = prev->LastChild();
    return prev;
}

wxTreeItemId xxTreeListMainWindow::GetNext(const wxTreeItemId& item) const
{
    return wxTreeItemId(NextItem(Item(item), false));
}

wxTreeItemId xxTreeListMainWindow::GetPrev(const wxTreeItemId& item) const
{
    return wxTreeItemId(PrevItem(Item(item), false));
}

wxTreeItemId xxTreeListMainWindow::GetFirstExpandedItem() const
{
    return GetNextExpanded(GetRootItem());
}

wxTreeItemId xxTreeListMainWindow::GetNextExpanded(const wxTreeItemId& item) const
{
    return wxTreeItemId(NextItem(Item(item), true));
}

wxTreeItemId xxTreeListMainWindow::GetPrevExpanded(const wxTreeItemId& item) const
{
    return wxTreeItemId(PrevItem(Item(item), true));
}

bool xxTreeListMainWindow::IsVisible(const wxTreeItemId& id, bool fullRow, bool within) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return false;
    for (xxTreeListItem* p = item->GetItemParent(); p; p = p->GetItemParent()) {
        if (p == m_rootItem.get() && HasFlag(wxTR_HIDE_ROOT))
            break;
        if (!p->IsExpanded())
            return false;
    }
    if (!within)
        return true;
    const int left = item->m_x - GetScrollOffsetX();
    const int top = item->m_y - GetScrollOffsetY();
    const int height = RowHeight(item);
    int clientWidth = 0, clientHeight = 0;
    GetClientSize(&clientWidth, &clientHeight);
    if (height == 0 || (!fullRow && item->m_width == 0))
        return false;
    if (top < 0 || top + height > clientHeight)
        return false;
    if (!fullRow && (left < 0 || left + item->m_width > clientWidth))
        return false;
    return true;
}

wxTreeItemId xxTreeListMainWindow::GetFirstVisible(bool fullRow, bool within) const
{
    if (!m_rootItem)
        return wxTreeItemId();
    if (!HasFlag(wxTR_HIDE_ROOT) && IsVisible(GetRootItem(), fullRow, within))
        return GetRootItem();
    return GetNextVisible(GetRootItem(), fullRow, within);
}

// Within the window only the rows between its top and bottom edge can pass.
// With the rows placed they lie in display order, so the walk starts at the
// top edge and stops at the bottom one: the cost is the rows in the window.
wxTreeItemId xxTreeListMainWindow::GetNextVisible(const wxTreeItemId& id, bool fullRow,
                                                  bool within) const
{
    xxTreeListItem* item = NextItem(Item(id), true);
    int bottom = std::numeric_limits<int>::max();
    if (within && m_rowsPlaced && item) {
        const int top = GetScrollOffsetY();
        bottom = top + GetClientSize().GetHeight();
        if (item->m_y < top) {
            xxTreeListItem* first = RowContaining(top);
            if (first && first->m_y < top)
                first = NextItem(first, true);
            if (!first)
                return wxTreeItemId();
            item = first;
        }
    }
    for (; item && item->m_y <= bottom; item = NextItem(item, true))
        if (IsVisible(item->GetId(), fullRow, within))
            return item->GetId();
    return wxTreeItemId();
}

wxTreeItemId xxTreeListMainWindow::GetPrevVisible(const wxTreeItemId& id, bool fullRow,
                                                  bool within) const
{
    for (xxTreeListItem* item = PrevItem(Item(id), false); item; item = PrevItem(item, false))
        if (IsVisible(item->GetId(), fullRow, within))
            return item->GetId();
    return wxTreeItemId();
}

wxTreeItemId xxTreeListMainWindow::GetLastVisible(bool fullRow, bool within) const
{
    xxTreeListItem* root = m_rootItem.get();
    if (!root)
        return wxTreeItemId();
    if (!within) {
        // The last row shown: down the last children of expanded items.
        xxTreeListItem* item = root;
        while (item->IsExpanded() && item->HasChildren())
            item = item->LastChild();
        return wxTreeItemId(item);
    }
    if (m_rowsPlaced) {
        // Backwards from the bottom edge to the top one.
        const int top = GetScrollOffsetY();
        const int bottom = top + GetClientSize().GetHeight();
        xxTreeListItem* item = RowContaining(bottom);
        if (!item) {
            item = root;
            while (item->IsExpanded() && item->HasChildren())
                item = item->LastChild();
        }
        for (; item && item != root && item->m_y + RowHeight(item) >= top;
             item = PrevItem(item, true))
            if (IsVisible(item->GetId(), fullRow, within))
                return wxTreeItemId(item);
        return wxTreeItemId(root);
    }
    xxTreeListItem* result = root;
    for (xxTreeListItem* item = NextItem(result, true); item; item = NextItem(item, true))
        if (IsVisible(item->GetId(), fullRow, within))
            result = item;
    return wxTreeItemId(result);
}

// ============================================================================
// queries, texts and data
// ============================================================================

bool xxTreeListMainWindow::HasChildren(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item && item->HasButton();
}

void xxTreeListMainWindow::SetItemHasChildren(const wxTreeItemId& id, bool has)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    item->SetHasPlus(has);
    RefreshRow(item);
}

bool xxTreeListMainWindow::IsExpanded(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item && item->IsExpanded();
}

bool xxTreeListMainWindow::IsSelected(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item && item->IsSelected();
}

size_t xxTreeListMainWindow::GetChildrenCount(const wxTreeItemId& id, bool recursively) const
{
    xxTreeListItem* item = Item(id);
    return item ? item->CountDescendants(recursively) : 0;
}

size_t xxTreeListMainWindow::GetCount() const
{
    return m_rootItem ? m_rootItem->CountDescendants(true) : 0;
}

size_t xxTreeListMainWindow::GetSelections(wxArrayTreeItemIds& array) const
{
    array.Empty();
    for (xxTreeListItem* item = m_rootItem.get(); item; item = NextItem(item, false))
        if (item->IsSelected())
            array.Add(item->GetId());
    return array.GetCount();
}

wxString xxTreeListMainWindow::GetItemText(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxEmptyString;
    if (HasFlag(xxTR_VIRTUAL))
        return GetItemText(item->RowCell().m_data, column);
    return item->GetText(column);
}

wxString xxTreeListMainWindow::GetItemText(wxTreeItemData* data, int column) const
{
    return m_owner ? m_owner->OnGetItemText(data, column) : wxString();
}

void xxTreeListMainWindow::SetItemText(const wxTreeItemId& id, int column, const wxString& text)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    wxArrayString& texts = item->Texts();
    bool store = column >= 0;
    if (store && static_cast<size_t>(column) >= texts.GetCount()) {
        xxTreeListHeaderWindow* header = Header();
        const int columns = header ? header->GetColumnCount() : 0;
        if (column >= columns)
            store = false;
        else
            texts.Add(wxEmptyString, columns - texts.GetCount());
    }
    if (store)
        texts[column] = text;
    if (column == m_main_column)
        item->ForgetMeasure();
    RemeasureItem(item);
}

wxTreeItemData* xxTreeListMainWindow::GetItemData(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item ? item->RowCell().m_data : nullptr;
}

void xxTreeListMainWindow::SetItemData(const wxTreeItemId& id, wxTreeItemData* data)
{
    if (xxTreeListItem* item = Item(id))
        item->RowCell().m_data = data;
}

wxTreeItemData* xxTreeListMainWindow::GetItemData(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    xxTreeListItemCellAttr* cell = item ? item->FindCell(column) : nullptr;
    return cell ? cell->m_data : nullptr;
}

void xxTreeListMainWindow::SetItemData(const wxTreeItemId& id, int column, wxTreeItemData* data)
{
    if (xxTreeListItem* item = Item(id))
        item->Cell(column).m_data = data;
}

// ============================================================================
// search and sorting
// ============================================================================

xxTreeListItem* xxTreeListMainWindow::FirstTreeItem() const
{
    if (!m_rootItem)
        return nullptr;
    return HasFlag(wxTR_HIDE_ROOT) ? m_rootItem->FirstChild() : m_rootItem.get();
}

wxTreeItemId xxTreeListMainWindow::FindItem(const wxTreeItemId& startId, int column,
                                            const wxString& text, int mode)
{
    auto step = [this, mode](xxTreeListItem* item) -> xxTreeListItem* {
        if (mode & xxTL_MODE_NAV_LEVEL)
            return item->NextSibling();
        if (mode & xxTL_MODE_NAV_VISIBLE)
            return Item(GetNextVisible(item->GetId(), false, true));
        return NextItem(item, (mode & xxTL_MODE_NAV_EXPANDED) != 0);
    };
    xxTreeListItem* start = Item(startId);
    xxTreeListItem* candidate = start ? step(start) : nullptr;
    if (!candidate)
        candidate = FirstTreeItem();
    bool wrapped = !start;
    while (candidate) {
        if (candidate == start)
            return wxTreeItemId();
        wxString itemText = GetItemText(candidate->GetId(), column);
        if (mode & xxTL_MODE_FIND_PARTIAL)
            itemText = itemText.Left(text.length());
        const int compared = (mode & xxTL_MODE_FIND_NOCASE) ? itemText.CmpNoCase(text)
                                                            : itemText.Cmp(text);
        if (compared == 0)
            return candidate->GetId();
        candidate = step(candidate);
        if (!candidate && !wrapped) {
            wrapped = true;
            candidate = FirstTreeItem();
        }
    }
    return wxTreeItemId();
}

void xxTreeListMainWindow::SortChildren(const wxTreeItemId& id, int column, bool reverseOrder)
{
    xxTreeListItem* item = Item(id);
    if (!item || s_treeBeingSorted || item->GetChildCount() < 2)
        return;
    SetDirty();
    s_treeBeingSorted = this;
    m_sortColumn = column;
    m_ReverseSortOrder = reverseOrder;
    auto compare = [this](const std::unique_ptr<xxTreeListItem>& a,
                          const std::unique_ptr<xxTreeListItem>& b) {
        if (!s_treeBeingSorted || !m_owner)
            return false;
        if (m_sortColumn == -1)
            return m_owner->OnCompareItems(a->GetId(), b->GetId()) < 0;
        return m_ReverseSortOrder ? m_owner->OnCompareItems(b->GetId(), a->GetId(), m_sortColumn) < 0
                                  : m_owner->OnCompareItems(a->GetId(), b->GetId(), m_sortColumn) < 0;
    };
    // A subclass's comparison may be inconsistent; std::sort can then run
    // past the range, a merge sort cannot.
    std::stable_sort(item->GetChildren().begin(), item->GetChildren().end(), compare);
    s_treeBeingSorted = nullptr;
}

// ============================================================================
// attributes and tooltips
// ============================================================================

int xxTreeListMainWindow::GetItemImage(const wxTreeItemId& id, int column,
                                       wxTreeItemIcon which) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return -1;
    if (column == m_main_column)
        return item->GetImage(which);
    xxTreeListItemCellAttr* cell = item->FindCell(column);
    return cell ? cell->m_image : -1;
}

void xxTreeListMainWindow::SetItemImage(const wxTreeItemId& id, int column, int image,
                                        wxTreeItemIcon which)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    if (column == m_main_column)
        item->SetImage(image, which);
    else
        item->Cell(column).m_image = image;
    RemeasureItem(item);
}

bool xxTreeListMainWindow::GetItemBold(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item && item->IsBold();
}

bool xxTreeListMainWindow::IsBold(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return false;
    xxTreeListItemCellAttr* cell = item->FindCell(column);
    if (cell && cell->m_isBoldSet)
        return cell->m_isBold;
    return item->IsBold();
}

void xxTreeListMainWindow::SetItemBold(const wxTreeItemId& id, bool bold)
{
    xxTreeListItem* item = Item(id);
    if (!item || item->IsBold() == bold)
        return;
    item->SetBold(bold);
    // Measured at once: the label's hit area must match the wider text.
    item->ForgetMeasure();
    RemeasureItem(item);
}

void xxTreeListMainWindow::SetItemBold(const wxTreeItemId& id, int column, bool bold)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    xxTreeListItemCellAttr& cell = item->Cell(column);
    cell.m_isBold = bold;
    cell.m_isBoldSet = true;
    RefreshRow(item);
}

namespace
{
// The cell's attribute when the cell has a record, else the row's.
const wxItemAttr* CellAttr(const xxTreeListItem* item, int column)
{
    if (const xxTreeListItemCellAttr* cell = item->FindCell(column))
        return cell->GetAttr();
    return item->RowCell().GetAttr();
}
}

wxColour xxTreeListMainWindow::GetItemTextColour(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxNullColour;
    const wxItemAttr* attr = item->RowCell().GetAttr();
    return attr && attr->HasTextColour() ? attr->GetTextColour() : GetForegroundColour();
}

wxColour xxTreeListMainWindow::GetItemTextColour(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxNullColour;
    const wxItemAttr* attr = CellAttr(item, column);
    return attr && attr->HasTextColour() ? attr->GetTextColour() : GetItemTextColour(id);
}

wxColour xxTreeListMainWindow::GetItemBackgroundColour(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxNullColour;
    const wxItemAttr* attr = item->RowCell().GetAttr();
    return attr && attr->HasBackgroundColour() ? attr->GetBackgroundColour()
                                               : GetBackgroundColour();
}

wxColour xxTreeListMainWindow::GetItemBackgroundColour(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return wxNullColour;
    const wxItemAttr* attr = CellAttr(item, column);
    return attr && attr->HasBackgroundColour() ? attr->GetBackgroundColour()
                                               : GetItemBackgroundColour(id);
}

wxFont xxTreeListMainWindow::GetItemFont(const wxTreeItemId& id) const
{
    xxTreeListItem* item = Item(id);
    return item ? RowFont(item) : wxNullFont;
}

wxFont xxTreeListMainWindow::CellFont(const xxTreeListItem* item, int column) const
{
    const wxItemAttr* attr = CellAttr(item, column);
    if (attr && attr->GetFont().IsOk())
        return attr->GetFont();
    const wxItemAttr* rowAttr = item->RowCell().GetAttr();
    if (rowAttr && rowAttr->GetFont().IsOk())
        return rowAttr->GetFont();
    const xxTreeListItemCellAttr* cell = item->FindCell(column);
    const bool bold = cell && cell->m_isBoldSet ? cell->m_isBold : item->IsBold();
    return bold ? m_boldFont : m_normalFont;
}

wxFont xxTreeListMainWindow::GetItemFont(const wxTreeItemId& id, int column) const
{
    xxTreeListItem* item = Item(id);
    return item ? CellFont(item, column) : wxNullFont;
}

// A negative column addresses the row's attribute, any other the cell's.
void xxTreeListMainWindow::SetRowAttribute(const wxTreeItemId& id, int column,
                                           const std::function<void(wxItemAttr&)>& change)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    change(column < 0 ? item->RowCell().Attr() : item->Cell(column).Attr());
    if (column < 0) {
        // The row's font sets the label's size, which hit tests use.
        item->ForgetMeasure();
        RemeasureItem(item);
    } else {
        RefreshRow(item);
    }
}

void xxTreeListMainWindow::SetItemTextColour(const wxTreeItemId& id, int column,
                                             const wxColour& colour)
{
    SetRowAttribute(id, column, [&](wxItemAttr& attr) { attr.SetTextColour(colour); });
}

void xxTreeListMainWindow::SetItemBackgroundColour(const wxTreeItemId& id, int column,
                                                   const wxColour& colour)
{
    SetRowAttribute(id, column, [&](wxItemAttr& attr) { attr.SetBackgroundColour(colour); });
}

void xxTreeListMainWindow::SetItemFont(const wxTreeItemId& id, int column, const wxFont& font)
{
    SetRowAttribute(id, column, [&](wxItemAttr& attr) { attr.SetFont(font); });
}

void xxTreeListMainWindow::SetToolTipText(const wxString& text)
{
    m_isItemToolTip = false;
    m_toolTip = text;
    m_toolTipItem = NoToolTipShown();
}

void xxTreeListMainWindow::SetItemToolTip(const wxTreeItemId& id, const wxString& text)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    m_isItemToolTip = true;
    item->SetToolTip(text);
    m_toolTipItem = NoToolTipShown();
}

// ============================================================================
// hit testing
// ============================================================================

wxTreeItemId xxTreeListMainWindow::HitTest(const wxPoint& point, int& flags, int& column)
{
    flags = 0;
    column = -1;
    int w = 0, h = 0;
    GetSize(&w, &h);
    if (point.x < 0)
        flags |= wxTREE_HITTEST_TOLEFT;
    if (point.x > w)
        flags |= wxTREE_HITTEST_TORIGHT;
    if (point.y < 0)
        flags |= wxTREE_HITTEST_ABOVE;
    if (point.y > h)
        flags |= wxTREE_HITTEST_BELOW;
    if (flags) {
        m_curColumn = column;
        return wxTreeItemId();
    }
    xxTreeListItem* hit = DoHitTest(CalcUnscrolledPosition(point), flags, column);
    if (!hit) {
        flags = wxTREE_HITTEST_NOWHERE;
        column = -1;
    }
    m_curColumn = column;
    return wxTreeItemId(hit);
}

// Rows lie top to bottom in display order, each sibling list sorted by y: a
// binary search per level finds the row, whatever the number of rows.
xxTreeListItem* xxTreeListMainWindow::RowContaining(int y) const
{
    xxTreeListItem* root = m_rootItem.get();
    if (!root)
        return nullptr;
    const xxTreeListItem::Children* level = nullptr;
    if (HasFlag(wxTR_HIDE_ROOT)) {
        level = &root->GetChildren();
    } else {
        if (y < root->m_y)
            return nullptr;
        if (y < root->m_y + RowHeight(root))
            return root;
        if (!root->IsExpanded())
            return nullptr;
        level = &root->GetChildren();
    }
    for (;;) {
        auto next = std::upper_bound(level->begin(), level->end(), y,
                                     [](int value, const std::unique_ptr<xxTreeListItem>& item) {
                                         return value < item->m_y;
                                     });
        if (next == level->begin())
            return nullptr;
        xxTreeListItem* item = std::prev(next)->get();
        if (y < item->m_y + RowHeight(item))
            return item;
        if (!item->IsExpanded() || !item->HasChildren())
            return nullptr;
        level = &item->GetChildren();
    }
}

// The item under a content point, with the part of the row and the column.
xxTreeListItem* xxTreeListMainWindow::DoHitTest(const wxPoint& p, int& flags, int& column)
{
    flags = 0;
    column = -1;
    xxTreeListHeaderWindow* header = Header();
    if (!header || !m_rootItem || p.x > header->GetTotalWidth())
        return nullptr;
    PlaceRows();
    // Both ends of a row belong to it; on the line between two rows the
    // upper one is found first.
    xxTreeListItem* item = RowContaining(p.y - 1);
    if (!item)
        item = RowContaining(p.y);
    if (!item || p.y < item->m_y)
        return nullptr;

    column = header->ColumnAt(p.x);
    // ColumnAt answers the column whose right edge lies past x; a point
    // left of all columns has none.
    if (p.x < 0)
        column = -1;
    const int h = RowHeight(item);
    const int mid = item->m_y + h / 2;
    flags |= p.y < mid ? wxTREE_HITTEST_ONITEMUPPERPART : wxTREE_HITTEST_ONITEMLOWERPART;
    if (item->HasButton() && HasButtons()) {
        const int bx = item->m_x - m_btnWidth / 2;
        const int by = mid - m_btnHeight / 2;
        if (bx <= p.x && p.x <= bx + m_btnWidth && by <= p.y && p.y <= by + m_btnHeight) {
            flags |= wxTREE_HITTEST_ONITEMBUTTON;
            return item;
        }
    }
    if (m_imgWidth > 0) {
        const int ix = item->m_textX - m_imgWidth - MARGIN;
        const int iy = mid - m_imgHeight / 2;
        if (ix <= p.x && p.x <= ix + m_imgWidth && iy <= p.y && p.y <= iy + m_imgHeight) {
            flags |= wxTREE_HITTEST_ONITEMICON;
            return item;
        }
    }
    if (item->m_textX <= p.x && p.x <= item->m_textX + item->m_width) {
        flags |= wxTREE_HITTEST_ONITEMLABEL;
        return item;
    }
    if (p.x < item->m_x) {
        flags |= wxTREE_HITTEST_ONITEMINDENT;
        return item;
    }
    int end = 0;
    for (int i = 0; i <= m_main_column && i < header->GetColumnCount(); ++i)
        end += header->GetColumnWidth(i);
    if (item->m_textX + item->m_width < p.x && p.x <= end) {
        flags |= wxTREE_HITTEST_ONITEMRIGHT;
        return item;
    }
    if (column >= 0 && column != m_main_column)
        flags |= xxTREE_HITTEST_ONITEMCOLUMN;
    return item;
}

// The row at a content point, wherever the window is scrolled to.
xxTreeListItem* xxTreeListMainWindow::ItemAtContentPoint(const wxPoint& point)
{
    int flags = 0, column = -1;
    xxTreeListItem* item = DoHitTest(point, flags, column);
    m_curColumn = item ? column : -1;
    return item;
}

bool xxTreeListMainWindow::GetBoundingRect(const wxTreeItemId& id, wxRect& rect) const
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return false;
    rect = wxRect(item->m_x - GetScrollOffsetX(), item->m_y - GetScrollOffsetY(), item->m_width,
                  RowHeight(item));
    return true;
}

// ============================================================================
// events, selection, expansion
// ============================================================================

bool xxTreeListMainWindow::SendEvent(wxEventType type, xxTreeListItem* item, wxTreeEvent* event)
{
    EventScope scope(*this);
    wxTreeEvent fresh(type, 0);
    if (!event) {
        event = &fresh;
        event->SetInt(m_curColumn);
    }
    if (!m_owner)
        return false;
    event->SetEventObject(m_owner);
    event->SetId(m_owner->GetId());
    if (item)
        event->SetItem(item->GetId());
    return m_owner->GetEventHandler()->ProcessEvent(*event);
}

namespace
{
// A handler vetoes only by processing the event and leaving it not allowed.
bool Vetoed(bool processed, const wxTreeEvent& event)
{
    return processed && !event.IsAllowed();
}
}

void xxTreeListMainWindow::MakeCurrent(xxTreeListItem* item)
{
    xxTreeListItem* old = m_curItem;
    m_curItem = item;
    if (old && old != item)
        RefreshRow(old);
}

void xxTreeListMainWindow::SetCurrentItem(const wxTreeItemId& item)
{
    MakeCurrent(Item(item));
}

void xxTreeListMainWindow::SetDragItem(const wxTreeItemId& id)
{
    xxTreeListItem* old = m_dragItem;
    m_dragItem = Item(id);
    RefreshRow(old);
    RefreshRow(m_dragItem);
}

void xxTreeListMainWindow::Unselect()
{
    if (m_selectItem) {
        m_selectItem->SetSelected(false);
        RefreshRow(m_selectItem);
        m_selectItem = nullptr;
    }
}

void xxTreeListMainWindow::UnselectAll()
{
    if (m_rootItem)
        UnselectBranch(m_rootItem.get());
}

void xxTreeListMainWindow::UnselectBranch(xxTreeListItem* branch)
{
    std::vector<xxTreeListItem*> stack{branch};
    while (!stack.empty()) {
        xxTreeListItem* item = stack.back();
        stack.pop_back();
        if (item->IsSelected()) {
            item->SetSelected(false);
            RefreshRow(item);
            if (item == m_selectItem)
                m_selectItem = nullptr;
            if (item != m_curItem)
                m_lastOnSame = false;
        }
        for (const auto& child : item->GetChildren())
            stack.push_back(child.get());
    }
}

bool xxTreeListMainWindow::SelectRunFrom(xxTreeListItem* first, xxTreeListItem* last)
{
    std::vector<xxTreeListItem*> stack{first};
    while (!stack.empty()) {
        xxTreeListItem* item = stack.back();
        stack.pop_back();
        item->SetSelected(true);
        RefreshRow(item);
        if (item == last)
            return true;
        if (item->IsExpanded()) {
            const auto& children = item->GetChildren();
            for (auto child = children.end(); child != children.begin();)
                stack.push_back((--child)->get());
        }
    }
    return false;
}

bool xxTreeListMainWindow::SelectRunAfter(xxTreeListItem* item, xxTreeListItem* last)
{
    for (;;) {
        xxTreeListItem* parent = item->GetItemParent();
        if (!parent)
            return SelectRunFrom(item, last);
        const bool open = (parent->HasChildren() && parent->IsExpanded()) ||
                          (parent == m_rootItem.get() && HasFlag(wxTR_HIDE_ROOT));
        if (open) {
            const int index = parent->IndexOfChild(item);
            for (size_t i = static_cast<size_t>(index) + 1; i < parent->GetChildCount(); ++i)
                if (SelectRunFrom(parent->ChildAt(i), last))
                    return true;
        }
        item = parent;
    }
}

bool xxTreeListMainWindow::SelectItem(const wxTreeItemId& itemId, const wxTreeItemId& lastId,
                                      bool unselectOthers)
{
    EventScope scope(*this);
    xxTreeListItem* item = Item(itemId);
    xxTreeListItem* last = Item(lastId);

    wxTreeEvent event(wxEVT_TREE_SEL_CHANGING, 0);
    event.SetInt(m_curColumn);
    event.SetOldItem(wxTreeItemId(m_curItem));
    if (Vetoed(SendEvent(wxEVT_NULL, item, &event), event))
        return false;
    // A handler that deleted the row to select leaves nothing to select.
    if (item && item->IsDeleted())
        return false;
    last = Alive(last);

    bool unselectedAll = false;
    if (unselectOthers) {
        if (HasFlag(wxTR_MULTIPLE)) {
            UnselectAll();
            unselectedAll = true;
        } else {
            Unselect();
        }
    }

    if (item && last && item != last) {
        if (!unselectedAll)
            UnselectAll();
        PlaceRows();
        xxTreeListItem* start = item->m_y <= last->m_y ? item : last;
        xxTreeListItem* end = start == item ? last : item;
        if (!SelectRunFrom(start, end))
            SelectRunAfter(start, end);
    } else if (item) {
        item->SetSelected(!item->IsSelected());
        RefreshRow(item);
        if (unselectOthers)
            m_selectItem = item->IsSelected() ? item : nullptr;
    } else if (!unselectedAll) {
        UnselectAll();
    }

    event.SetEventType(wxEVT_TREE_SEL_CHANGED);
    SendEvent(wxEVT_NULL, nullptr, &event);
    return true;
}

void xxTreeListMainWindow::SelectAll()
{
    if (!HasFlag(wxTR_MULTIPLE) || !m_rootItem)
        return;
    EventScope scope(*this);
    wxTreeEvent event(wxEVT_TREE_SEL_CHANGING, 0);
    event.SetInt(-1);
    event.SetOldItem(wxTreeItemId(m_curItem));
    if (Vetoed(SendEvent(wxEVT_NULL, m_rootItem.get(), &event), event))
        return;
    // The handler may have replaced the tree: the root is read again.
    if (m_rootItem && m_rootItem->HasChildren()) {
        xxTreeListItem* first = m_rootItem->FirstChild();
        xxTreeListItem* last = m_rootItem->LastChild();
        if (!SelectRunFrom(first, last))
            SelectRunAfter(first, last);
    }
    event.SetEventType(wxEVT_TREE_SEL_CHANGED);
    SendEvent(wxEVT_NULL, nullptr, &event);
}

void xxTreeListMainWindow::Expand(const wxTreeItemId& id)
{
    ChangeExpansion(Item(id), true);
}

void xxTreeListMainWindow::Collapse(const wxTreeItemId& id)
{
    ChangeExpansion(Item(id), false);
}

// Collapsing leaves the selection, the current item and the descendants'
// own flags alone.
void xxTreeListMainWindow::ChangeExpansion(xxTreeListItem* item, bool expand)
{
    if (!item || !item->HasButton() || item->IsExpanded() == expand)
        return;
    EventScope scope(*this);
    wxTreeEvent event(expand ? wxEVT_TREE_ITEM_EXPANDING : wxEVT_TREE_ITEM_COLLAPSING, 0);
    event.SetInt(m_curColumn);
    if (Vetoed(SendEvent(wxEVT_NULL, item, &event), event) || item->IsDeleted())
        return;
    item->SetCollapsed(!expand);
    SetDirty();
    event.SetEventType(expand ? wxEVT_TREE_ITEM_EXPANDED : wxEVT_TREE_ITEM_COLLAPSED);
    SendEvent(wxEVT_NULL, nullptr, &event);
}

void xxTreeListMainWindow::Toggle(const wxTreeItemId& id)
{
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    if (item->IsExpanded())
        Collapse(id);
    else
        Expand(id);
}

// Pre-order with an explicit stack: a deep chain must not exhaust the call
// stack. Handlers of the expand events may delete rows still on the stack;
// those read as deleted and are passed over.
void xxTreeListMainWindow::ExpandAll(const wxTreeItemId& id)
{
    EventScope scope(*this);
    std::vector<xxTreeListItem*> stack;
    if (xxTreeListItem* item = Item(id))
        stack.push_back(item);
    while (!stack.empty()) {
        xxTreeListItem* item = stack.back();
        stack.pop_back();
        if (item->IsDeleted())
            continue;
        ChangeExpansion(item, true);
        if (item->IsDeleted() || !item->IsExpanded() || !item->HasChildren())
            continue;
        const auto& children = item->GetChildren();
        for (auto child = children.end(); child != children.begin();)
            stack.push_back((--child)->get());
    }
}

void xxTreeListMainWindow::EnsureVisible(const wxTreeItemId& id)
{
    EventScope scope(*this);
    xxTreeListItem* item = Item(id);
    if (!item)
        return;
    std::vector<xxTreeListItem*> ancestors;
    for (xxTreeListItem* p = item->GetItemParent(); p; p = p->GetItemParent())
        ancestors.push_back(p);
    for (xxTreeListItem* p : ancestors) {
        ChangeExpansion(Alive(p), true);
        if (item->IsDeleted())
            return;
    }
    ScrollTo(id);
    RefreshRow(item);
}

// ============================================================================
// painting
// ============================================================================

void xxTreeListMainWindow::OnEraseBackground(wxEraseEvent& WXUNUSED(event))
{
}

void xxTreeListMainWindow::OnPaint(wxPaintEvent& WXUNUSED(event))
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetBackground(wxBrush(GetBackgroundColour()));
    dc.Clear();
    DoPrepareDC(dc);

    xxTreeListHeaderWindow* header = Header();
    // However the rows moved sideways (scroll bar, keys, code, a reset of
    // the scroll bars), the titles must move with them.
    if (header && header->GetPaintedOffset() != GetScrollOffsetX()) {
        header->Refresh();
        header->Update();
    }
    if (m_rootItem && header && header->GetColumnCount() > 0) {
        UpdateButtonAndImageSizes();
        dc.SetFont(m_normalFont);
        dc.SetPen(m_dottedPen);
        const wxRect box = GetUpdateRegion().GetBox();
        // A paint that comes before the idle time after a change places the
        // rows first, as the layout then will.
        PlaceRows();
        PaintExposed(dc, MainColumnStart(), box.GetTop() + GetScrollOffsetY(),
                     box.GetBottom() + GetScrollOffsetY());
    }

    // The line of a column border being dragged in the header.
    if (header && header->IsDragging()) {
        int w = 0, h = 0;
        GetClientSize(&w, &h);
        const int x = header->GetDragPosition();
        if (x < header->GetClientSize().GetWidth() + GetScrollOffsetX() - 6) {
            dc.SetPen(wxPen(*wxBLACK, 2));
            dc.DrawLine(x, GetScrollOffsetY(), x, GetScrollOffsetY() + h);
        }
    }
}

void xxTreeListMainWindow::PaintButton(xxTreeListItem* item, wxDC& dc, int x, int mid)
{
    if (m_imageListButtons) {
        int image = item->IsExpanded() ? wxTreeItemIcon_Expanded : wxTreeItemIcon_Normal;
        if (item->IsSelected())
            image += wxTreeItemIcon_Selected - wxTreeItemIcon_Normal;
        const int xImage = x - m_btnWidth2 + MARGIN;
        const int yImage = mid - m_btnHeight2;
        wxDCClipper clip(dc, xImage, yImage, m_btnWidth, m_btnHeight);
        m_imageListButtons->Draw(image, dc, xImage, yImage, wxIMAGELIST_DRAW_TRANSPARENT);
    } else if (HasFlag(wxTR_TWIST_BUTTONS)) {
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(m_hilightBrush);
        wxPoint points[3];
        if (item->IsExpanded()) {
            points[0] = wxPoint(x - m_btnWidth2 - 1, mid - m_btnHeight / 3);
            points[1] = wxPoint(x + m_btnWidth2 + 1, points[0].y);
            points[2] = wxPoint(x, points[0].y + m_btnHeight2 + 1);
        } else {
            points[0] = wxPoint(x - m_btnWidth / 3, mid - m_btnHeight2 - 1);
            points[1] = wxPoint(points[0].x, mid + m_btnHeight2 + 1);
            points[2] = wxPoint(points[0].x + m_btnWidth2 + 1, mid);
        }
        dc.DrawPolygon(3, points, 0, 0, wxODDEVEN_RULE);
    } else {
        wxRendererNative::Get().DrawTreeItemButton(
            this, dc, wxRect(x - m_btnWidth2, mid - m_btnHeight2, m_btnWidth, m_btnHeight),
            item->IsExpanded() ? int(wxCONTROL_EXPANDED) : 0);
    }
}

// Every row already has its place: only the branches that reach into the
// exposed band [top, bottom] are visited, so a paint costs the visible rows
// (and the depth of the first one), not the whole tree. The walk keeps its
// own stack, a deep chain must not exhaust the call stack; an item's
// connector to its children is drawn after them, over their rows.
void xxTreeListMainWindow::PaintExposed(wxDC& dc, int xMainCol, int top, int bottom)
{
    struct Branch
    {
        xxTreeListItem* item;
        size_t next;  // the next child to paint
    };
    // The last child that starts at or above the band; the ones before it
    // end above the band with their subtrees.
    auto firstInBand = [top](const xxTreeListItem* item) -> size_t {
        const auto& children = item->GetChildren();
        auto first = std::upper_bound(children.begin(), children.end(), top,
                                      [](int y, const std::unique_ptr<xxTreeListItem>& child) {
                                          return y < child->m_y;
                                      });
        return first == children.begin() ? 0 : static_cast<size_t>(first - children.begin()) - 1;
    };
    xxTreeListItem* root = m_rootItem.get();
    const bool hiddenRoot = HasFlag(wxTR_HIDE_ROOT);
    if (!hiddenRoot)
        PaintItem(root, dc, xMainCol);
    std::vector<Branch> stack;
    if (hiddenRoot || root->IsExpanded())
        stack.push_back({root, firstInBand(root)});
    while (!stack.empty()) {
        Branch& branch = stack.back();
        const auto& children = branch.item->GetChildren();
        if (branch.next < children.size() && children[branch.next]->m_y <= bottom) {
            xxTreeListItem* child = children[branch.next++];
            PaintItem(child, dc, xMainCol);
            if (child->IsExpanded() && child->HasChildren())
                stack.push_back({child, firstInBand(child)});
            continue;
        }
        if (!(hiddenRoot && branch.item == root))
            PaintChildLine(branch.item, dc, xMainCol, top, bottom);
        stack.pop_back();
    }
}

// The row of one placed item: background, cells, connector and button.
void xxTreeListMainWindow::PaintItem(xxTreeListItem* item, wxDC& dc, int xMainCol)
{
    xxTreeListHeaderWindow* header = Header();
    const int x = item->m_x;
    const int h = RowHeight(item);
    const int top = item->m_y;
    const int mid = top + h / 2;
    const wxRect rowRect(dc.LogicalToDeviceX(0), dc.LogicalToDeviceY(top), EXPOSE_HEIGHT, h);
    if (!IsExposed(rowRect))
        return;
    if (HasFlag(wxTR_ROW_LINES)) {
        const int totalWidth = header->GetTotalWidth();
        dc.SetPen(GridPen());
        dc.DrawLine(0, top, totalWidth, top);
        dc.DrawLine(0, top + h, totalWidth, top + h);
    }
    PaintRow(item, dc);

    dc.SetBrush(*wxWHITE_BRUSH);
    dc.SetPen(m_dottedPen);
    wxDCClipper clip(dc, xMainCol, top, header->GetColumnWidth(m_main_column), EXPOSE_HEIGHT);
    if (!HasFlag(wxTR_NO_LINES)) {
        const int x2 = std::max(x - static_cast<int>(m_indent), xMainCol + 2);
        const int x3 = x + (m_btnWidth - m_btnWidth2);
        if (HasButtons()) {
            if (item->HasButton()) {
                dc.DrawLine(x2, mid, x - m_btnWidth2, mid);
                dc.DrawLine(x3, mid, x3 + LINEATROOT, mid);
            } else {
                dc.DrawLine(x2, mid, x3 + LINEATROOT, mid);
            }
        } else {
            dc.DrawLine(x2, mid, x - static_cast<int>(m_indent) / 2, mid);
        }
    }
    if (item->HasButton() && HasButtons())
        PaintButton(item, dc, x, mid);
}

// The vertical connector of an expanded item, from below its own row (half
// an image, or half a row, below its middle) to its last child's middle.
// Only the part inside the band [top, bottom] is drawn: a dotted line over a
// hundred thousand rows costs its whole length even where it is clipped.
void xxTreeListMainWindow::PaintChildLine(xxTreeListItem* item, wxDC& dc, int xMainCol, int top,
                                          int bottom)
{
    if (HasFlag(wxTR_NO_LINES) || !item->HasChildren())
        return;
    // Lines of deep levels lie right of the main column: clipped anyway.
    const int columnWidth = Header()->GetColumnWidth(m_main_column);
    if (item->m_x < xMainCol || item->m_x >= xMainCol + columnWidth)
        return;
    const int h = RowHeight(item);
    const int mid = item->m_y + h / 2;
    int from = m_imgWidth > 0 ? mid + m_imgHeight2 : mid + h / 2;
    int to = std::min(item->LastChild()->m_y + h / 2, bottom + 2);
    if (from < top - 2)
        from += (top - 2 - from) & ~1;  // an even step keeps the dots in place
    if (from >= to)
        return;
    // Clipped to the band, not to a fixed height below the item: the line
    // of a long list reaches far below its parent's row.
    wxDCClipper clip(dc, xMainCol, std::max(item->m_y, top - 2), columnWidth,
                     bottom + 4 - std::max(item->m_y, top - 2));
    dc.SetPen(m_dottedPen);
    dc.DrawLine(item->m_x, from, item->m_x, to);
}

wxPen xxTreeListMainWindow::GridPen() const
{
    return GetBackgroundColour() == *wxWHITE
               ? wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT))
               : *wxWHITE_PEN;
}

void xxTreeListMainWindow::PaintRow(xxTreeListItem* item, wxDC& dc)
{
    xxTreeListHeaderWindow* header = Header();
    const wxColour rowText = GetItemTextColour(item->GetId());
    const wxColour rowBack = GetItemBackgroundColour(item->GetId());
    const wxColour highlightText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const int totalWidth = header->GetTotalWidth();
    const int totalHeight = RowHeight(item);
    const int rowOffset = HasFlag(wxTR_ROW_LINES) ? 1 : 0;
    const bool fullRow = HasFlag(wxTR_FULL_ROW_HIGHLIGHT);
    const bool focused = m_hasFocus && !m_isDragging;

    wxDCClipper rowClip(dc, 0, item->m_y, totalWidth, totalHeight);

    int textWidth = 0, textHeight = 0;
    wxString mainText = GetItemText(item->GetId(), m_main_column);
    dc.GetTextExtent(mainText.empty() ? wxString(wxT("M")) : mainText, &textWidth, &textHeight);

    dc.SetBrush(wxBrush(rowBack));
    dc.SetPen(*wxTRANSPARENT_PEN);
    wxColour textColour = rowText;
    if (fullRow) {
        if (item->IsSelected()) {
            if (focused) {
                dc.SetBrush(m_hilightBrush);
                dc.SetPen(*wxBLACK_PEN);
            } else {
                dc.SetBrush(m_hilightUnfocusedBrush);
                dc.SetPen(*wxTRANSPARENT_PEN);
            }
            textColour = highlightText;
        } else if (item == m_curItem) {
            dc.SetPen(m_hasFocus ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
        }
        dc.DrawRectangle(0, item->m_y + rowOffset, totalWidth, totalHeight - rowOffset);
    }

    const int textOffset = totalHeight > textHeight ? (totalHeight - textHeight) / 2 : 0;
    const int imageOffset = totalHeight > m_imgHeight ? (totalHeight - m_imgHeight) / 2 : 0;

    int xColStart = 0;
    for (int i = 0; i < header->GetColumnCount(); ++i) {
        const xxTreeListColumnInfo& column = header->GetColumn(i);
        const int colWidth = column.GetWidth();
        if (!column.IsShown() || colWidth <= 0)
            continue;
        wxDCClipper cellClip(dc, xColStart, item->m_y, colWidth, totalHeight);

        const wxFont font = CellFont(item, i);
        dc.SetFont(font);
        const wxColour cellText = GetItemTextColour(item->GetId(), i);
        const wxColour cellBack = GetItemBackgroundColour(item->GetId(), i);

        int x;
        int image;
        if (i == m_main_column) {
            x = item->m_x + MARGIN;
            if (HasButtons())
                x += m_btnWidth - m_btnWidth2 + LINEATROOT;
            else
                x -= m_indent / 2;
            image = m_imageListNormal ? item->GetCurrentImage() : -1;
        } else {
            x = xColStart + MARGIN;
            const xxTreeListItemCellAttr* cell = item->FindCell(i);
            image = cell ? cell->m_image : -1;
        }
        const int imageSpace = image != -1 ? m_imgWidth + MARGIN : 0;
        const wxString text = GetItemText(item->GetId(), i);
        int cellTextWidth = 0, cellTextHeight = 0;
        dc.GetTextExtent(text, &cellTextWidth, &cellTextHeight);

        x = AlignedX(x, xColStart, colWidth, column.GetAlignment(), imageSpace + cellTextWidth);
        const int textX = x + imageSpace;
        if (i == m_main_column)
            item->m_textX = textX;

        if (!fullRow) {
            const bool cursor = item == m_curItem && i == m_curColumn && focused;
            if (item->IsSelected() && i == m_main_column) {
                dc.SetPen(*wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(cellBack));
                dc.DrawRectangle(xColStart, item->m_y + rowOffset, colWidth,
                                 totalHeight - rowOffset);
                dc.SetPen(cursor ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
                dc.SetBrush(focused ? m_hilightBrush : m_hilightUnfocusedBrush);
                textColour = highlightText;
                dc.DrawRectangle(textX, item->m_y + rowOffset, cellTextWidth,
                                 totalHeight - rowOffset);
            } else {
                dc.SetPen(cursor && i != m_main_column ? *wxBLACK_PEN : *wxTRANSPARENT_PEN);
                dc.SetBrush(wxBrush(cellBack));
                textColour = cellText;
                dc.DrawRectangle(xColStart, item->m_y + rowOffset, colWidth,
                                 totalHeight - rowOffset);
                if (cursor && i == m_main_column) {
                    dc.SetPen(*wxBLACK_PEN);
                    dc.SetBrush(*wxTRANSPARENT_BRUSH);
                    dc.DrawRectangle(textX, item->m_y + rowOffset, cellTextWidth,
                                     totalHeight - rowOffset);
                }
            }
        }

        if (HasFlag(xxTR_COLUMN_LINES)) {
            dc.SetPen(GridPen());
            dc.DrawLine(xColStart + colWidth - 1, item->m_y, xColStart + colWidth - 1,
                        item->m_y + totalHeight);
        }

        dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        if (image != -1 && m_imageListNormal && image < m_imageListNormal->GetImageCount())
            m_imageListNormal->Draw(image, dc, x, item->m_y + imageOffset,
                                    wxIMAGELIST_DRAW_TRANSPARENT);
        dc.SetTextForeground(textColour);
        dc.DrawText(text, textX, item->m_y + textOffset);
        xColStart += colWidth;
    }
    dc.SetFont(m_normalFont);
}

// ============================================================================
// focus, scrolling
// ============================================================================

void xxTreeListMainWindow::OnSetFocus(wxFocusEvent& event)
{
    m_hasFocus = true;
    RefreshSelectedRows();
    RefreshRow(m_curItem);
    event.Skip();
}

void xxTreeListMainWindow::OnKillFocus(wxFocusEvent& event)
{
    m_hasFocus = false;
    RefreshSelectedRows();
    RefreshRow(m_curItem);
    event.Skip();
}

void xxTreeListMainWindow::OnScroll(wxScrollWinEvent& event)
{
    // The control's owner sees the scroll first; the scrolling itself is
    // done by the toolkit after this handler.
    wxScrollWinEvent copy(event);
    if (m_owner)
        m_owner->GetEventHandler()->ProcessEvent(copy);
    event.Skip();
}

void xxTreeListMainWindow::OnCaptureLost(wxMouseCaptureLostEvent& WXUNUSED(event))
{
}

// ============================================================================
// mouse
// ============================================================================

void xxTreeListMainWindow::UpdateToolTip(xxTreeListItem* hit)
{
    if (hit == m_toolTipItem)
        return;
    if (!hit) {
        m_toolTipItem = nullptr;
        wxScrolledCanvas::SetToolTip(m_toolTip);
    } else if (const wxString* text = hit->GetToolTip()) {
        m_toolTipItem = hit;
        wxScrolledCanvas::SetToolTip(*text);
    } else if (m_isItemToolTip) {
        m_toolTipItem = hit;
        wxScrolledCanvas::SetToolTip(wxString());
    } else if (m_toolTipItem) {
        m_toolTipItem = nullptr;
        wxScrolledCanvas::SetToolTip(m_toolTip);
    }
}

void xxTreeListMainWindow::OnMouse(wxMouseEvent& event)
{
    // The control's owner sees every mouse event first; the List View edits
    // a value on a double-click this way and lets the event go on.
    if (m_owner && m_owner->GetEventHandler()->ProcessEvent(event))
        return;
    event.Skip(false);
    EventScope scope(*this);
    const bool buttonDown = event.LeftDown() || event.MiddleDown() || event.RightDown();
    // A click ends an open edit the way the focus moving away would, and
    // before the row under the pointer is taken: the end-of-edit handler
    // may rebuild the tree.
    if ((buttonDown || event.LeftDClick()) && m_editControl)
        m_editControl->FinishEdit(false);
    if (!m_rootItem)
        return;

    const wxPoint pos = event.GetPosition();
    int flags = 0, column = -1;
    xxTreeListItem* hit = Item(HitTest(pos, flags, column));
    const bool buttonHit = hit && hit->HasButton() && (flags & wxTREE_HITTEST_ONITEMBUTTON);

    const bool dragMotion = event.GetEventType() == wxEVT_MOTION &&
                            (event.LeftIsDown() || event.MiddleIsDown() || event.RightIsDown() ||
                             event.Aux1IsDown() || event.Aux2IsDown());
    bool maySelect = !m_isDragging;
    bool mayClick = false;
    bool mayDoubleClick = false;
    if (dragMotion) {
        maySelect = false;
    } else {
        mayClick = true;
        if (buttonHit) {
            if (event.LeftDown())
                maySelect = false;
        } else {
            mayDoubleClick = !m_isDragging;
        }
    }
    if (maySelect) {
        const bool multiple = HasFlag(wxTR_MULTIPLE);
        if (multiple && (event.ControlDown() || event.ShiftDown())) {
            maySelect = event.LeftDown() || event.RightDown();
            m_lastOnSame = false;
        } else if (multiple && hit && hit->IsSelected()) {
            maySelect = event.LeftUp();
        } else {
            maySelect = event.LeftDown() || event.RightDown();
        }
    }

    // Every step below may run handlers: the hit row is read again after
    // each (null once deleted).
    if (buttonDown) {
        SetFocus();
        hit = Alive(hit);
    }
    UpdateToolTip(hit);

    bool skip = true;
    if (mayClick) {
        if (event.LeftDown()) {
            m_lastOnSame = hit == m_curItem;
            if (buttonHit && hit) {
                Toggle(hit->GetId());
                hit = Alive(hit);
                skip = false;
            }
        }
        if (maySelect) {
            skip = false;
            if (event.LeftDown() && HasFlag(wxTR_MULTIPLE) && event.ShiftDown()) {
                if (!m_shiftItem)
                    m_shiftItem = m_curItem;
            } else {
                m_shiftItem = nullptr;
            }
            const bool unselectOthers =
                !(HasFlag(wxTR_MULTIPLE) && (event.ShiftDown() || event.ControlDown()));
            // A click below the rows selects nothing and leaves no current
            // item; a row a handler deleted is left to the deletion's repairs.
            const bool onRow = hit != nullptr;
            if (SelectItem(wxTreeItemId(hit), wxTreeItemId(m_shiftItem), unselectOthers)) {
                hit = Alive(hit);
                EnsureVisible(wxTreeItemId(hit));
                hit = Alive(hit);
                if (hit || !onRow)
                    MakeCurrent(hit);
            }
            hit = Alive(hit);
        }
        if (event.MiddleDown()) {
            SendEvent(wxEVT_TREE_ITEM_MIDDLE_CLICK, hit);
            skip = false;
        } else if (event.RightDown()) {
            SendEvent(wxEVT_TREE_ITEM_RIGHT_CLICK, hit);
            skip = false;
        } else if (event.RightUp()) {
            wxTreeEvent menu(wxEVT_TREE_ITEM_MENU, 0);
            menu.SetInt(m_curColumn);
            menu.SetPoint(pos);
            SendEvent(wxEVT_NULL, hit, &menu);
        }
        hit = Alive(hit);
        if (event.LeftUp() && m_lastOnSame) {
            xxTreeListHeaderWindow* header = Header();
            if (hit && hit == m_curItem && header && header->IsValidColumn(m_curColumn) &&
                header->GetColumn(m_curColumn).IsEditable() &&
                (flags & (wxTREE_HITTEST_ONITEMLABEL | xxTREE_HITTEST_ONITEMCOLUMN))) {
                // The column is taken now: by the time the timer fires the
                // pointer may be over another, non-editable one.
                m_renameColumn = m_curColumn;
                m_renameTimer->StartOnce(m_renameDelay);
                skip = false;
            }
            m_lastOnSame = false;
        }
    }

    if (mayDoubleClick && event.LeftDClick()) {
        m_renameTimer->Stop();
        m_lastOnSame = false;
        skip = false;
        if (SelectItem(wxTreeItemId(hit), wxTreeItemId(), true)) {
            hit = Alive(hit);
            if (hit && !SendEvent(wxEVT_TREE_ITEM_ACTIVATED, hit) && Alive(hit) &&
                hit->HasButton())
                Toggle(hit->GetId());
        }
        hit = Alive(hit);
    }

    if (m_isDragging) {
        if (buttonDown) {
            m_isDragStarted = m_isDragging = false;
            if (HasCapture())
                ReleaseMouse();
            RefreshSelectedRows();
        } else if (!dragMotion) {
            m_isDragStarted = m_isDragging = false;
            if (HasCapture())
                ReleaseMouse();
            RefreshSelectedRows();
            wxTreeEvent end(wxEVT_TREE_END_DRAG, 0);
            end.SetInt(m_curColumn);
            end.SetPoint(pos);
            SendEvent(wxEVT_NULL, hit, &end);
        }
        return;
    }

    if (dragMotion) {
        if (!m_isDragStarted) {
            m_dragStartPos = pos;
            m_dragCol = m_curColumn == -1 ? m_main_column : m_curColumn;
            m_dragItem = hit;
            m_isDragStarted = true;
        } else if (std::abs(pos.x - m_dragStartPos.x) > DRAG_THRESHOLD ||
                   std::abs(pos.y - m_dragStartPos.y) > DRAG_THRESHOLD) {
            m_isDragging = true;
            RefreshSelectedRows();
            CaptureMouse();
            wxTreeEvent begin(event.LeftIsDown() ? wxEVT_TREE_BEGIN_DRAG : wxEVT_TREE_BEGIN_RDRAG,
                              0);
            begin.SetInt(m_dragCol);
            begin.SetPoint(pos);
            begin.Veto();
            SendEvent(wxEVT_NULL, m_dragItem, &begin);
        }
        return;
    }

    if (skip)
        event.Skip();
}

// ============================================================================
// keyboard
// ============================================================================

bool xxTreeListMainWindow::IsFindTimerRunning() const
{
    return m_clock() < m_findDeadline;
}

namespace
{
// Keys the control has no use for go on to the frame's menu shortcuts:
// control and alt combinations that are not navigation, control codes other
// than Backspace and Return, and keys that are no printable character (F-keys,
// Insert and Delete arrive as character codes above 31).
bool IsNavigationKey(int code)
{
    switch (code) {
    case WXK_HOME: case WXK_END: case WXK_LEFT: case WXK_RIGHT: case WXK_UP: case WXK_DOWN:
    case WXK_PAGEUP: case WXK_PAGEDOWN:
    case WXK_NUMPAD_ADD: case WXK_NUMPAD_SUBTRACT: case WXK_NUMPAD_MULTIPLY:
        return true;
    default:
        return false;
    }
}

bool IsTypeAheadKey(const wxKeyEvent& event)
{
    const wxChar ch = event.GetUnicodeKey();
    return ch != WXK_NONE && ch > 31 && ch != 127 && wxIsprint(ch) &&
           !event.ControlDown() && !event.AltDown();
}

bool PassesOn(const wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    if (IsNavigationKey(code))
        return false;
    if (code == WXK_BACK || code == WXK_RETURN || code == WXK_NUMPAD_ENTER)
        return false;
    if (code == ' ' || code == '+' || code == '-' || code == '*')
        return event.ControlDown() || event.AltDown();
    return !IsTypeAheadKey(event);
}
}

void xxTreeListMainWindow::OnChar(wxKeyEvent& event)
{
    EventScope scope(*this);
    wxTreeEvent keyEvent(wxEVT_TREE_KEY_DOWN, 0);
    keyEvent.SetInt(m_curColumn);
    keyEvent.SetKeyEvent(event);
    if (SendEvent(wxEVT_NULL, nullptr, &keyEvent))
        return;

    if (PassesOn(event)) {
        event.Skip();
        return;
    }

    const bool multiple = HasFlag(wxTR_MULTIPLE);
    auto setAnchor = [&] {
        if (multiple && event.ShiftDown()) {
            if (!m_shiftItem)
                m_shiftItem = m_curItem;
        } else {
            m_shiftItem = nullptr;
        }
    };

    if (!m_curItem) {
        if (!m_rootItem)
            return;
        if (HasFlag(wxTR_HIDE_ROOT)) {
            RefreshRow(m_rootItem.get());
            m_curItem = m_rootItem->FirstChild();
        } else {
            m_curItem = m_rootItem.get();
        }
        SelectItem(wxTreeItemId(m_curItem), wxTreeItemId(), true);
        setAnchor();
        return;
    }

    setAnchor();
    xxTreeListItem* cur = m_curItem;
    xxTreeListItem* newItem = nullptr;
    const bool hiddenRoot = HasFlag(wxTR_HIDE_ROOT);
    auto isHiddenRoot = [&](xxTreeListItem* item) {
        return hiddenRoot && item == m_rootItem.get();
    };

    switch (event.GetKeyCode()) {
    case WXK_BACK:
        newItem = cur->GetItemParent();
        if (newItem && isHiddenRoot(newItem))
            newItem = cur->PrevSibling();
        break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        if (!SendEvent(wxEVT_TREE_ITEM_ACTIVATED, cur) && Alive(cur) && cur->HasButton())
            Toggle(cur->GetId());
        break;
    case ' ':
        SelectItem(wxTreeItemId(cur), wxTreeItemId(), false);
        break;
    case '*':
    case WXK_NUMPAD_MULTIPLY:
        if (cur->HasButton()) {
            if (cur->IsExpanded())
                Collapse(cur->GetId());
            else
                ExpandAll(cur->GetId());
        }
        break;
    case '+':
    case WXK_NUMPAD_ADD:
        if (cur->HasButton() && !cur->IsExpanded())
            Expand(cur->GetId());
        break;
    case '-':
    case WXK_NUMPAD_SUBTRACT:
        if (cur->HasButton() && cur->IsExpanded())
            Collapse(cur->GetId());
        break;
    case WXK_HOME:
        newItem = Item(GetFirstVisible(false, false));
        break;
    case WXK_END:
        newItem = Item(GetLastVisible(false, false));
        break;
    case WXK_LEFT:
        if (cur->IsExpanded() && cur->HasButton()) {
            Collapse(cur->GetId());
        } else {
            newItem = cur->GetItemParent();
            if (newItem && isHiddenRoot(newItem))
                newItem = cur->PrevSibling();
        }
        break;
    case WXK_UP:
        newItem = cur->PrevSibling();
        if (newItem) {
            while (newItem->IsExpanded() && newItem->HasButton()) {
                xxTreeListItem* last = newItem->LastChild();
                if (!last) {
                    // Expanded with a button but without children: stay.
                    newItem = nullptr;
                    break;
                }
                newItem = last;
            }
        } else {
            newItem = cur->GetItemParent();
            if (newItem && isHiddenRoot(newItem))
                newItem = nullptr;
        }
        break;
    case WXK_RIGHT:
        if (cur->HasButton() && !cur->IsExpanded())
            Expand(cur->GetId());
        else if (cur->IsExpanded() && cur->HasChildren())
            newItem = cur->FirstChild();
        break;
    case WXK_DOWN:
        if (cur->IsExpanded() && cur->HasChildren()) {
            newItem = cur->FirstChild();
        } else {
            for (xxTreeListItem* p = cur; p && !newItem; p = p->GetItemParent())
                newItem = p->NextSibling();
        }
        break;
    case WXK_PAGEUP: {
        PlaceRows();
        newItem = Item(GetFirstVisible(false, true));
        if (newItem == cur) {
            wxPoint p = CalcUnscrolledPosition(wxPoint(1, 1));
            p.y = std::max(0, p.y - (GetClientSize().GetHeight() - cur->m_height));
            newItem = ItemAtContentPoint(p);
        }
        break;
    }
    case WXK_PAGEDOWN: {
        PlaceRows();
        newItem = Item(GetLastVisible(false, true));
        if (newItem == cur) {
            const int step = GetClientSize().GetHeight() - cur->m_height;
            wxPoint p = CalcUnscrolledPosition(wxPoint(1, step));
            p.y += step;
            newItem = ItemAtContentPoint(p);
            if (!newItem)
                newItem = Item(GetLastVisible(false, false));
        }
        break;
    }
    default:
        TypeAhead(event, newItem);
        event.Skip();
        break;
    }

    // The key's own handlers (activation, expansion) may have deleted the
    // rows taken above: both are read again.
    newItem = Alive(newItem);
    if (newItem) {
        if (!event.ControlDown())
            SelectItem(wxTreeItemId(newItem), wxTreeItemId(m_shiftItem),
                       !(event.ShiftDown() && multiple));
        if (Alive(newItem))
            EnsureVisible(wxTreeItemId(newItem));
        if (Alive(newItem))
            MakeCurrent(newItem);
        if (Alive(cur))
            RefreshRow(cur);
    }
}

void xxTreeListMainWindow::TypeAhead(const wxKeyEvent& event, xxTreeListItem*& newItem)
{
    if (!IsFindTimerRunning())
        m_findStr.clear();
    m_findStr.Append(static_cast<wxChar>(event.GetUnicodeKey()));
    m_findDeadline = m_clock() + FIND_TIMER_TICKS;
    const int column = m_curColumn == -1 ? m_main_column : m_curColumn;
    const int mode = xxTL_MODE_NAV_EXPANDED | xxTL_MODE_FIND_PARTIAL | xxTL_MODE_FIND_NOCASE;
    wxTreeItemId found;
    for (;;) {
        found = FindItem(wxTreeItemId(m_curItem), column, m_findStr, mode);
        if (found.IsOk() || m_findStr.length() < 2)
            break;
        m_findStr.RemoveLast();
    }
    newItem = Item(found);
}

// ============================================================================
// in-place editing
// ============================================================================

void xxTreeListMainWindow::EditLabel(const wxTreeItemId& id, int column)
{
    EventScope scope(*this);
    // The open edit ends first: its handler may delete the row to edit.
    EndOpenEdit();
    xxTreeListItem* item = Item(id);
    xxTreeListHeaderWindow* header = Header();
    if (!item || !header || !header->IsValidColumn(column))
        return;

    m_editItem = item;
    wxTreeEvent begin(wxEVT_TREE_BEGIN_LABEL_EDIT, 0);
    begin.SetInt(column);
    if (Vetoed(SendEvent(wxEVT_NULL, item, &begin), begin) || item->IsDeleted() ||
        !header->IsValidColumn(column))
        return;
    // A handler may have started another edit of its own.
    EndOpenEdit();
    if (item->IsDeleted())
        return;
    m_editItem = item;

    PlaceRows();

    int y = item->m_y - 1;
    const int h = item->m_height + 3;
    int x, w;
    if (column == m_main_column) {
        x = item->m_textX - 2;
        w = item->m_width + 8;
    } else {
        x = header->ColumnStart(column);
        w = header->GetColumnWidth(column) + 8;
    }
    long style = wxTE_LEFT;
    switch (header->GetColumn(column).GetAlignment()) {
    case wxALIGN_LEFT:
        x -= 1;
        break;
    case wxALIGN_CENTRE:
        style = wxTE_CENTRE;
        x -= 1;
        break;
    case wxALIGN_RIGHT:
        style = wxTE_RIGHT;
        break;
    default:
        break;
    }
    x -= 2;
    CalcScrolledPosition(x, y, &x, &y);

    m_editCol = column;
    m_editControl = new wxEditTextCtrl(this, wxID_ANY, &m_editRes, this,
                                       GetItemText(item->GetId(), column), wxPoint(x, y),
                                       wxSize(w, h), style, wxDefaultValidator, wxT("text"));
    m_editControl->SetFocus();
}

void xxTreeListMainWindow::EditCurrentCell()
{
    // The column was taken when the timer was armed; code that calls this
    // directly edits the column of the last mouse hit.
    int column = m_renameColumn;
    m_renameColumn = -1;
    if (column < 0)
        column = m_curColumn == -1 ? m_main_column : m_curColumn;
    EditLabel(wxTreeItemId(m_curItem), column);
}

void xxTreeListMainWindow::EndEditLabel(bool WXUNUSED(cancelled))
{
    if (m_editControl)
        m_editControl->FinishEdit(true);
}

void xxTreeListMainWindow::OnEditControlFinished(wxEditTextCtrl* control)
{
    if (m_editControl == control)
        m_editControl = nullptr;
}

void xxTreeListMainWindow::FinishLabelEdit(bool cancelled)
{
    // The edit is forgotten before anyone hears of it: a handler may delete
    // the row, rebuild the tree or start the next edit.
    EventScope scope(*this);
    xxTreeListItem* item = m_editItem;
    m_editItem = nullptr;
    wxTreeEvent end(wxEVT_TREE_END_LABEL_EDIT, 0);
    end.SetLabel(m_editRes);
    end.SetEditCanceled(cancelled);
    end.SetInt(m_editCol);
    SendEvent(wxEVT_NULL, item, &end);
    if (!cancelled && end.IsAllowed() && Alive(item))
        SetItemText(item->GetId(), end.GetInt(), end.GetLabel());
}
