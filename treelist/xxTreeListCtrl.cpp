#include "xxTreeListCtrl.h"

#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/tooltip.h>

#include <algorithm>

const wxChar* xxTreeListCtrlNameStr = wxT("x-treelistctrl");

wxIMPLEMENT_DYNAMIC_CLASS(xxTreeListCtrl, wxControl);

wxBEGIN_EVENT_TABLE(xxTreeListCtrl, wxControl)
    EVT_SIZE(xxTreeListCtrl::OnSize)
wxEND_EVENT_TABLE()

namespace
{
// Scroll bars belong to the item window, borders to the control.
constexpr long kScrollBits = wxHSCROLL | wxVSCROLL;
constexpr long kBorderBits = 0x1F000000;
// Pixels kept free above and below the text of the column titles.
constexpr int kTitleMargin = 2;
}

xxTreeListCtrl::xxTreeListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                               const wxSize& size, long style, const wxValidator& validator,
                               const wxString& name)
{
    Create(parent, id, pos, size, style, validator, name);
}

xxTreeListCtrl::~xxTreeListCtrl()
{
    // The tree goes while the control is still whole, so the handlers of its
    // DELETE_ITEM events run against a live control.
    if (m_main_win)
        m_main_win->DeleteRoot();
}

bool xxTreeListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                            const wxSize& size, long style, const wxValidator& validator,
                            const wxString& name)
{
    if (!wxControl::Create(parent, id, pos, size, style & ~kScrollBits, validator, name))
        return false;
    m_main_win = new xxTreeListMainWindow(this, -1, wxPoint(0, 0), size,
                                          (style & ~kBorderBits) | wxWANTS_CHARS, validator);
    m_header_win = new xxTreeListHeaderWindow(this, -1, m_main_win, wxPoint(0, 0),
                                              wxDefaultSize, wxTAB_TRAVERSAL);
    // Only the rows take keys. The frame and the titles stay out of the
    // toolkit's Tab order, so that Tab reaches the rows and goes on from
    // them; focus given to either (a shown page, a click) goes to the rows.
    SetCanFocus(false);
    m_header_win->SetCanFocus(false);
    Bind(wxEVT_SET_FOCUS, &xxTreeListCtrl::OnSetFocus, this);
    CalculateAndSetHeaderHeight();
    return true;
}

void xxTreeListCtrl::CalculateAndSetHeaderHeight()
{
    if (!m_header_win)
        return;
    int h = static_cast<int>(
                wxRendererNative::Get().GetHeaderButtonHeight(m_header_win) * 0.8) + 2;
    // The GTK renderer answers the height of a button in the theme's font,
    // whatever the header's: titles in a larger font would be cut. The
    // header grows by what its font's text is taller than the default one.
    const wxFont standard = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    int w = 0, ownHeight = 0, standardHeight = 0;
    m_header_win->GetTextExtent(wxT("Hg"), &w, &ownHeight);
    m_header_win->GetTextExtent(wxT("Hg"), &w, &standardHeight, nullptr, nullptr, &standard);
    h += std::max(0, ownHeight - standardHeight);
    // A large theme font (GDK_DPI_SCALE=2, an 18-point desktop font) grows
    // the renderer's answer by less than the text: the titles' text always
    // fits, with a margin above and below.
    h = std::max(h, ownHeight + 2 * kTitleMargin);
    if (h != m_headerHeight) {
        m_headerHeight = h;
        DoHeaderLayout();
    }
}

void xxTreeListCtrl::DoHeaderLayout()
{
    int w = 0, h = 0;
    GetClientSize(&w, &h);
    if (m_header_win) {
        m_header_win->SetSize(0, 0, w, m_headerHeight);
        m_header_win->Refresh();
    }
    if (m_main_win)
        m_main_win->SetSize(0, m_headerHeight, w, std::max(0, h - m_headerHeight));
}

void xxTreeListCtrl::OnSize(wxSizeEvent& WXUNUSED(event))
{
    DoHeaderLayout();
}

// ---- virtual hooks ---------------------------------------------------------

wxString xxTreeListCtrl::OnGetItemText(wxTreeItemData* WXUNUSED(item), long WXUNUSED(column)) const
{
    return wxEmptyString;
}

int xxTreeListCtrl::OnCompareItems(const wxTreeItemId& item1, const wxTreeItemId& item2)
{
    return GetItemText(item1).Cmp(GetItemText(item2));
}

int xxTreeListCtrl::OnCompareItems(const wxTreeItemId& item1, const wxTreeItemId& item2, int column)
{
    return GetItemText(item1, column).Cmp(GetItemText(item2, column));
}

// ---- toolkit overrides -----------------------------------------------------

long xxTreeListCtrl::GetWindowStyleFlag() const
{
    long style = wxControl::GetWindowStyleFlag();
    if (m_main_win)
        style |= m_main_win->GetWindowStyleFlag();
    return style;
}

void xxTreeListCtrl::SetWindowStyleFlag(long style)
{
    if (m_main_win)
        m_main_win->SetWindowStyleFlag(style);
    wxControl::SetWindowStyleFlag(style);
}

void xxTreeListCtrl::SetFocus()
{
    if (m_main_win)
        m_main_win->SetFocus();
}

// Focus that still lands on the control itself (a window restoring the
// focus it had, a page shown) goes on to the rows: only they use keys.
void xxTreeListCtrl::OnSetFocus(wxFocusEvent& WXUNUSED(event))
{
    SetFocus();
}

void xxTreeListCtrl::Refresh(bool eraseBackground, const wxRect* rect)
{
    // A rectangle in the control's coordinates, given to each child in its own.
    for (wxWindow* child : {static_cast<wxWindow*>(m_main_win), static_cast<wxWindow*>(m_header_win)}) {
        if (!child)
            continue;
        if (rect) {
            wxRect local(*rect);
            local.Offset(-child->GetPosition());
            child->Refresh(eraseBackground, &local);
        } else {
            child->Refresh(eraseBackground, nullptr);
        }
    }
}

bool xxTreeListCtrl::SetBackgroundColour(const wxColour& colour)
{
    return m_main_win && m_main_win->SetBackgroundColour(colour);
}

bool xxTreeListCtrl::SetForegroundColour(const wxColour& colour)
{
    return m_main_win && m_main_win->SetForegroundColour(colour);
}

bool xxTreeListCtrl::SetFont(const wxFont& font)
{
    if (m_header_win) {
        m_header_win->SetFont(font);
        CalculateAndSetHeaderHeight();
        m_header_win->Refresh();
    }
    return m_main_win && m_main_win->SetFont(font);
}

wxSize xxTreeListCtrl::DoGetBestSize() const
{
    const wxSize header = m_header_win ? m_header_win->GetBestSize() : wxSize();
    const wxSize main = m_main_win ? m_main_win->GetBestSize() : wxSize();
    return wxSize(std::max(header.x, main.x), header.y + main.y);
}

void xxTreeListCtrl::DoSetToolTipText(const wxString& text)
{
    if (m_header_win)
        m_header_win->SetToolTip(text);
    if (m_main_win)
        m_main_win->SetToolTipText(text);
}

void xxTreeListCtrl::DoSetToolTip(wxToolTip* tip)
{
    const wxString text = tip ? tip->GetTip() : wxString();
    if (m_header_win)
        m_header_win->SetToolTip(tip);
    else
        delete tip;
    if (m_main_win)
        m_main_win->SetToolTipText(text);
}

// ---- columns ---------------------------------------------------------------

void xxTreeListCtrl::AddColumn(const xxTreeListColumnInfo& info)
{
    m_header_win->AddColumn(info);
    DoHeaderLayout();
}

void xxTreeListCtrl::AddColumn(const wxString& text, int width, int alignment, int image,
                               bool shown, bool editable)
{
    AddColumn(xxTreeListColumnInfo(text, width, alignment, image, shown, editable));
}

void xxTreeListCtrl::InsertColumn(int before, const wxString& text, int width, int alignment,
                                  int image, bool shown, bool editable)
{
    m_header_win->InsertColumn(before,
                               xxTreeListColumnInfo(text, width, alignment, image, shown, editable));
}

void xxTreeListCtrl::SetColumnWidth(int column, int width)
{
    m_header_win->SetColumnWidth(column, width);
    m_header_win->Refresh();
}

void xxTreeListCtrl::SetColumnText(int column, const wxString& text)
{
    if (m_header_win->IsValidColumn(column))
        m_header_win->GetColumn(column).SetText(text);
    m_header_win->Refresh();
}

void xxTreeListCtrl::ChangeColumn(int column,
                                  const std::function<void(xxTreeListColumnInfo&)>& change)
{
    if (m_header_win->IsValidColumn(column)) {
        xxTreeListColumnInfo info(m_header_win->GetColumn(column));
        change(info);
        m_header_win->SetColumn(column, info);
    }
}

void xxTreeListCtrl::SetColumnImage(int column, int image)
{
    ChangeColumn(column, [&](xxTreeListColumnInfo& info) { info.SetImage(image); });
    m_header_win->Refresh();
}

void xxTreeListCtrl::SetColumnAlignment(int column, int alignment)
{
    ChangeColumn(column, [&](xxTreeListColumnInfo& info) { info.SetAlignment(alignment); });
    m_header_win->Refresh();
}

void xxTreeListCtrl::SetColumnShown(int column, bool shown)
{
    // The tree lives in the main column: it cannot be hidden.
    if (column == GetMainColumn())
        shown = true;
    ChangeColumn(column, [&](xxTreeListColumnInfo& info) { info.SetShown(shown); });
    m_header_win->Refresh();
}

void xxTreeListCtrl::SetColumnEditable(int column, bool editable)
{
    ChangeColumn(column, [&](xxTreeListColumnInfo& info) { info.SetEditable(editable); });
}

void xxTreeListCtrl::SetMainColumn(int column)
{
    if (m_header_win->IsValidColumn(column))
        m_main_win->SetMainColumn(column);
}

// ---- hit testing, editing --------------------------------------------------

wxTreeItemId xxTreeListCtrl::HitTest(const wxPoint& point, int& flags, int& column)
{
    const wxPoint local = m_main_win->ScreenToClient(ClientToScreen(point));
    return m_main_win->HitTest(local, flags, column);
}

bool xxTreeListCtrl::GetBoundingRect(const wxTreeItemId& item, wxRect& rect,
                                     bool WXUNUSED(textOnly)) const
{
    return m_main_win->GetBoundingRect(item, rect);
}

void xxTreeListCtrl::EndEditLabel(const wxTreeItemId& WXUNUSED(item), bool discardChanges)
{
    m_main_win->EndEditLabel(discardChanges);
}
