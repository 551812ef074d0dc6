#pragma once
// A tree-list control in a shown frame, the small tree Root{A{a1,a2},B} and
// a recorder of the events the control sends; shared by the tree-list tests.
#include "TestSupport.h"
#include "xxTreeListCtrl.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listbase.h>

#include <string>
#include <vector>

class TreeListFixture : public GuiTest
{
protected:
    struct Small
    {
        wxTreeItemId root, a, a1, a2, b;
    };

    // One event as seen by a handler on the control.
    struct Seen
    {
        wxEventType type;
        std::string item;  // main-column text of the event's item, "" for none
        int column;        // the event's int (tree) or column (list)
    };

    void TearDown() override
    {
        if (frame)
            frame->Destroy();
        TestSupport::Pump();
        GuiTest::TearDown();
    }

    // A shown frame holding a control with the given style and columns
    // "Key" 200, "Type" 200, "Value" 140 unless told otherwise.
    xxTreeListCtrl* MakeTree(long style = 0x2009, bool columns = true,
                             const wxSize& size = wxSize(600, 400))
    {
        frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(0, 0), size);
        tree = new xxTreeListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, style);
        if (columns) {
            tree->AddColumn("Key", 200);
            tree->AddColumn("Type", 200);
            tree->AddColumn("Value", 140);
        }
        frame->Show();
        frame->SendSizeEvent();
        TestSupport::Pump();
        return tree;
    }

    Small BuildSmall(bool expand = true)
    {
        Small s;
        s.root = tree->AddRoot("Root");
        s.a = tree->AppendItem(s.root, "A");
        s.a1 = tree->AppendItem(s.a, "a1");
        s.a2 = tree->AppendItem(s.a, "a2");
        s.b = tree->AppendItem(s.root, "B");
        if (expand) {
            tree->Expand(s.root);
            tree->Expand(s.a);
        }
        return s;
    }

    // Lays out and paints now, as the idle time after a change would.
    void Settle()
    {
        TestSupport::Pump();
        tree->GetMainWindow()->Refresh();
        tree->GetMainWindow()->Update();
        tree->GetHeaderWindow()->Update();
        TestSupport::Pump();
    }

    std::string Text(const wxTreeItemId& item) const
    {
        return item.IsOk() ? tree->GetItemText(item).utf8_string() : std::string();
    }

    void Record(std::initializer_list<wxEventTypeTag<wxTreeEvent>> types)
    {
        for (const auto& type : types) {
            tree->Bind(type, [this](wxTreeEvent& e) {
                seen.push_back({e.GetEventType(), Text(e.GetItem()), e.GetInt()});
                e.Skip();
            });
        }
    }

    void RecordList(std::initializer_list<wxEventTypeTag<wxListEvent>> types)
    {
        for (const auto& type : types) {
            tree->Bind(type, [this](wxListEvent& e) {
                seen.push_back({e.GetEventType(), std::string(), e.GetColumn()});
                e.Skip();
            });
        }
    }

    std::vector<std::string> SeenItems(wxEventType type) const
    {
        std::vector<std::string> items;
        for (const Seen& s : seen)
            if (s.type == type)
                items.push_back(s.item);
        return items;
    }

    // A synthetic mouse event delivered to `window` at `pos`.
    static void Mouse(wxWindow* window, wxEventType type, const wxPoint& pos, int modifiers = 0,
                      bool leftDown = false)
    {
        wxMouseEvent event(type);
        event.SetEventObject(window);
        event.SetPosition(pos);
        event.m_leftDown = leftDown || type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK;
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        window->GetEventHandler()->ProcessEvent(event);
    }

    // A synthetic character event to the item window; answers whether the
    // control let it pass on.
    bool Key(int code, int modifiers = 0, wxChar unicode = 0)
    {
        wxKeyEvent event(wxEVT_CHAR);
        event.SetEventObject(tree->GetMainWindow());
        event.m_keyCode = code;
        event.m_uniChar = unicode ? unicode : (code < WXK_START ? code : 0);
        event.m_controlDown = (modifiers & wxMOD_CONTROL) != 0;
        event.m_shiftDown = (modifiers & wxMOD_SHIFT) != 0;
        event.m_altDown = (modifiers & wxMOD_ALT) != 0;
        tree->GetMainWindow()->GetEventHandler()->ProcessEvent(event);
        return event.GetSkipped();
    }

    // Window point at the vertical middle of the item's row, at content x.
    wxPoint RowPoint(const wxTreeItemId& item, int contentX)
    {
        wxRect r;
        tree->GetBoundingRect(item, r);
        xxTreeListMainWindow* main = tree->GetMainWindow();
        return wxPoint(contentX - main->GetScrollOffsetX(), r.y + r.height / 2);
    }

    // What the window's client area shows on the screen now.
    static wxImage Capture(wxWindow* window)
    {
        const wxSize size = window->GetClientSize();
        wxBitmap bitmap(size);
        wxMemoryDC memory(bitmap);
        wxClientDC screen(window);
        memory.Blit(0, 0, size.x, size.y, &screen, 0, 0);
        memory.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage();
    }

    static wxColour Pixel(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    // How many pixels of the rectangle (clipped to the image) have the colour.
    static int CountPixels(const wxImage& image, const wxRect& rect, const wxColour& colour)
    {
        const wxRect r = rect.Intersect(wxRect(image.GetSize()));
        int count = 0;
        for (int y = r.GetTop(); y <= r.GetBottom(); ++y)
            for (int x = r.GetLeft(); x <= r.GetRight(); ++x)
                count += Pixel(image, x, y) == colour;
        return count;
    }

    wxFrame* frame = nullptr;
    xxTreeListCtrl* tree = nullptr;
    std::vector<Seen> seen;
};
