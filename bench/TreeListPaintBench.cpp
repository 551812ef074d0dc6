// Layout and painting of the tree-list control: one layout plus one full
// paint of N rows (10,000 and 100,000; flat and nested, all expanded), and
// scrolling through them page by page. Layout must grow no faster than N;
// a paint draws only the rows in the window. Then the steps a user takes in
// a list of 1,000,000 rows (a key, a jump to the end, a pointer move): each
// must cost the same whatever the number of rows. Last, fitting a column to
// a very long value must cost what fitting it to a short one does.
#include "xxTreeListCtrl.h"

#include "BenchTiming.h"
#include "BenchToolkit.h"

#include <wx/frame.h>
#include <wx/treectrl.h>

#include <chrono>
#include <cstdio>
#include <functional>

namespace
{
using BenchTiming::Seconds;

void Fill(xxTreeListCtrl* tree, const wxTreeItemId& parent, size_t& left, int depth, bool nested)
{
    const int perLevel = nested ? 10 : static_cast<int>(left);
    for (int i = 0; i < perLevel && left > 0; ++i) {
        --left;
        const wxTreeItemId item = tree->AppendItem(parent, wxString::Format("key%zu", left));
        tree->SetItemText(item, 1, "string");
        tree->SetItemText(item, 2, "some value");
        if (nested && depth < 5)
            Fill(tree, item, left, depth + 1, nested);
    }
}

void Flush()
{
    for (int i = 0; i < 3; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
        wxYield();
    }
}

// A frame of 600 x 600 with the List View's columns.
xxTreeListCtrl* MakeTree(wxFrame*& frame)
{
    frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(600, 600));
    auto* tree = new xxTreeListCtrl(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0x2009);
    tree->AddColumn("Key", 200);
    tree->AddColumn("Type", 200);
    tree->AddColumn("Value", 140);
    return tree;
}

void RunPeer(size_t count, double first, double paint);

void Run(size_t count, bool nested)
{
    wxFrame* frame = nullptr;
    xxTreeListCtrl* tree = MakeTree(frame);
    const wxTreeItemId root = tree->AddRoot("Root");
    size_t left = count;
    while (left > 0)
        Fill(tree, root, left, 1, nested);
    tree->ExpandAll(root);
    xxTreeListMainWindow* main = tree->GetMainWindow();
    // The first layout measures every row; later ones only changed rows.
    const double first = Seconds([&] { main->LayoutRows(); });
    frame->Show();
    Flush();

    const double layout = Seconds([&] {
        main->LayoutRows();
        main->UpdateScrollbars();
    });
    Flush();
    // A paint while a change waits for its layout walks the whole tree.
    main->SetDirty();
    const double walkPaint = Seconds([&] {
        main->Refresh();
        main->Update();
    });
    Flush();
    const double paint = Seconds([&] {
        main->Refresh();
        main->Update();
    });
    const int steps = 100;
    const int page = main->GetClientSize().GetHeight() / main->GetLineHeight();
    const double scroll = Seconds([&] {
        for (int i = 1; i <= steps; ++i) {
            main->Scroll(0, i * page);
            main->Update();
        }
    });
    std::printf("%-6s N=%-7zu first layout %7.1f ms (%5.2f us/row)  layout %6.1f ms (%5.2f us/row)"
                "  full paint %6.2f ms  (before layout %6.2f ms)  scroll one page %6.2f ms\n",
                nested ? "nested" : "flat", count, first * 1e3, first * 1e6 / count,
                layout * 1e3, layout * 1e6 / count,
                paint * 1e3, walkPaint * 1e3, scroll * 1e3 / steps);
    frame->Destroy();
    Flush();
    if (!nested)
        RunPeer(count, first, paint);
}

// The same flat rows in the toolkit's own tree control (one column): its
// first show (it lays rows out as it paints) and a full paint.
void RunPeer(size_t count, double first, double paint)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0), wxSize(600, 600));
    auto* tree = new wxTreeCtrl(frame, wxID_ANY);
    const wxTreeItemId root = tree->AddRoot("Root");
    for (size_t i = 0; i < count; ++i)
        tree->AppendItem(root, wxString::Format("key%zu", i));
    tree->Expand(root);
    const double peerFirst = Seconds([&] {
        frame->Show();
        tree->Update();
        Flush();
    });
    const double peerPaint = Seconds([&] {
        tree->Refresh();
        tree->Update();
    });
    frame->Destroy();
    Flush();
    const std::string rows = std::to_string(count) + " flat rows";
    BenchTiming::Row("Tree list: first layout of " + rows, first * 1e3,
                     "wxTreeCtrl first show (layout + paint)", peerFirst * 1e3, "ms");
    BenchTiming::Row("Tree list: full paint of " + rows, paint * 1e3, "wxTreeCtrl", peerPaint * 1e3, "ms");
}
}

void Press(xxTreeListMainWindow* main, int code)
{
    wxKeyEvent key(wxEVT_CHAR);
    key.SetEventObject(main);
    key.m_keyCode = code;
    main->GetEventHandler()->ProcessEvent(key);
}

struct Steps
{
    double scrollToEnd = 0, up = 0, pageUp = 0, end = 0, move = 0;
};

Steps RunSteps(size_t count)
{
    wxFrame* frame = nullptr;
    xxTreeListCtrl* tree = MakeTree(frame);
    const wxTreeItemId root = tree->AddRoot("Root");
    size_t left = count;
    Fill(tree, root, left, 1, false);
    tree->Expand(root);
    frame->Show();
    Flush();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    wxTreeItemIdValue cookie;
    const wxTreeItemId last = tree->GetLastChild(root, cookie);

    const int repeats = 20;
    main->Scroll(0, 0);
    Flush();
    const double scrollToEnd = Seconds([&] { tree->ScrollTo(last); });
    Flush();
    tree->SelectItem(last);
    tree->SetCurrentItem(last);
    const double up = Seconds([&] {
        for (int i = 0; i < repeats; ++i)
            Press(main, WXK_UP);
    });
    Flush();
    const double pageUp = Seconds([&] {
        for (int i = 0; i < repeats; ++i)
            Press(main, WXK_PAGEUP);
    });
    Flush();
    const double end = Seconds([&] { Press(main, WXK_END); });
    Flush();
    const int bottom = main->GetClientSize().GetHeight() - 5;
    const double move = Seconds([&] {
        for (int i = 0; i < repeats; ++i) {
            wxMouseEvent motion(wxEVT_MOTION);
            motion.SetEventObject(main);
            motion.SetPosition(wxPoint(100 + i, bottom - i % 2));
            main->GetEventHandler()->ProcessEvent(motion);
        }
    });
    Flush();
    std::printf("flat   N=%-7zu scroll to the end %6.2f ms  Up %6.2f ms  Page Up %6.2f ms"
                "  End %6.2f ms  pointer move near the bottom %6.2f ms\n",
                count, scrollToEnd * 1e3, up * 1e3 / repeats, pageUp * 1e3 / repeats, end * 1e3,
                move * 1e3 / repeats);
    frame->Destroy();
    Flush();
    return {scrollToEnd, up / repeats, pageUp / repeats, end, move / repeats};
}

// Fitting the Value column (a double-click on its border) to a row whose
// value is `length` characters long, beside 100 rows of short values.
double RunFit(size_t length)
{
    wxFrame* frame = nullptr;
    xxTreeListCtrl* tree = MakeTree(frame);
    const wxTreeItemId root = tree->AddRoot("Root");
    size_t left = 100;
    Fill(tree, root, left, 1, false);
    wxString value;
    while (value.length() < length)
        value += "some words of a long text ";
    value.Truncate(length);
    tree->SetItemText(tree->AppendItem(root, "long"), 2, value);
    tree->Expand(root);
    frame->Show();
    Flush();
    xxTreeListMainWindow* main = tree->GetMainWindow();
    const int repeats = 5;
    const double fit = Seconds([&] {
        for (int i = 0; i < repeats; ++i)
            tree->SetColumnWidth(2, main->GetBestColumnWidth(2));
    });
    frame->Destroy();
    Flush();
    return fit / repeats;
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;
    for (bool nested : {false, true})
        for (size_t count : {BenchTiming::Scaled(10000), BenchTiming::Scaled(100000)})
            Run(count, nested);
    // A user's steps must cost the same whatever the number of rows: the
    // peer is the same step in a list a hundred times shorter.
    const size_t many = BenchTiming::Scaled(1000000, 100000);
    const Steps big = RunSteps(many);
    const Steps small = RunSteps(many / 100);
    const std::string rows = std::to_string(many) + " rows";
    const std::string fewer = "the same in " + std::to_string(many / 100) + " rows";
    BenchTiming::Row("Tree list: scroll to the end of " + rows, big.scrollToEnd * 1e3, fewer,
                     small.scrollToEnd * 1e3, "ms");
    BenchTiming::Row("Tree list: Page Up in " + rows, big.pageUp * 1e3, fewer, small.pageUp * 1e3, "ms");
    BenchTiming::Row("Tree list: End in " + rows, big.end * 1e3, fewer, small.end * 1e3, "ms");
    BenchTiming::Row("Tree list: pointer move in " + rows, big.move * 1e3, fewer, small.move * 1e3, "ms");
    const double fitLong = RunFit(500000);
    const double fitShort = RunFit(60);
    BenchTiming::Row("Tree list: fit a column to a 500,000-character value", fitLong * 1e3,
                     "the same with a 60-character value", fitShort * 1e3, "ms");
    wxEntryCleanup();
    return 0;
}
