// Appending rows to the tree-list control and walking them, flat (one dict
// of N entries) and nested (dicts of 10 entries, 5 levels deep), for N =
// 10,000 and 100,000. The time per row must stay flat as N grows. Then
// deleting a flat list row by row from the front and from the back, and a
// chain nested 100,000 deep built and deleted.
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

// The same flat rows in the toolkit's own tree control (one column).
struct PeerFigures
{
    double append = 0, walk = 0, remove = 0;
};

// Builds a one-column wxTreeCtrl with the same `count` flat children under one root and times
// three steps: appending them, walking root's children by sibling, and DeleteAllItems. The tree is
// destroyed before returning, so only the timings stay.
PeerFigures RunPeer(wxFrame* frame, size_t count)
{
    auto* tree = new wxTreeCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 400));
    const wxTreeItemId root = tree->AddRoot("Root");
    PeerFigures peer;
    peer.append = Seconds([&] {
        for (size_t i = 0; i < count; ++i)
            tree->AppendItem(root, wxString::Format("key%zu", i));
    });
    size_t siblings = 0;
    peer.walk = Seconds([&] {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId i = tree->GetFirstChild(root, cookie); i.IsOk(); i = tree->GetNextSibling(i))
            ++siblings;
    });
    peer.remove = Seconds([&] { tree->DeleteAllItems(); });
    tree->Destroy();
    return peer;
}

// Appends up to `left` rows under `parent`: 10 per dict, dicts 5 levels deep.
void AppendNested(xxTreeListCtrl* tree, const wxTreeItemId& parent, size_t& left, int depth)
{
    // The loop stops once `left` reaches 0, so the rows appended never exceed the count. Each
    // depth-1 row heads 1 + 10 + 100 + 1,000 + 10,000 = 11,111 rows. N = 10,000 therefore ends
    // inside the first top-level key, and one call appends at most 111,110 rows.
    for (int i = 0; i < 10 && left > 0; ++i) {
        --left;
        const wxTreeItemId item = tree->AppendItem(parent, wxString::Format("key%zu", left));
        // Rows above depth 5 get children and are typed "dict"; depth-5 rows are leaves typed
        // "string". Keys are numbered from `left`, so they count down.
        tree->SetItemText(item, 1, depth < 5 ? "dict" : "string");
        tree->SetItemText(item, 2, "value");
        if (depth < 5)
            AppendNested(tree, item, left, depth + 1);
    }
}

void Run(wxFrame* frame, size_t count, bool nested)
{
    auto* tree = new xxTreeListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 400), 0x2009);
    tree->AddColumn("Key", 200);
    tree->AddColumn("Type", 200);
    tree->AddColumn("Value", 140);
    const wxTreeItemId root = tree->AddRoot("Root");

    const double append = Seconds([&] {
        size_t left = count;
        if (nested) {
            // Restarts at root whenever a full 111,110-row tree is done, so counts above that
            // still fill.
            while (left > 0)
                AppendNested(tree, root, left, 1);
        } else {
            for (size_t i = 0; i < count; ++i) {
                const wxTreeItemId item = tree->AppendItem(root, wxString::Format("key%zu", i));
                tree->SetItemText(item, 1, "string");
                tree->SetItemText(item, 2, "value");
            }
        }
    });
    size_t visited = 0;
    // The walk starts at root, so the root counts in `visited`. This keeps the per-row division
    // from ever being by zero.
    const double walkNext = Seconds([&] {
        for (wxTreeItemId i = root; i.IsOk(); i = tree->GetNext(i))
            ++visited;
    });
    size_t siblings = 0;
    // Only root's direct children are walked. For nested N = 100,000 that is 10 rows: nine full
    // keys of 11,111 rows, plus one key holding the last row.
    const double walkSiblings = Seconds([&] {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId i = tree->GetFirstChild(root, cookie); i.IsOk(); i = tree->GetNextSibling(i))
            ++siblings;
    });
    // One call removes every row, so its time is the whole teardown.
    const double remove = Seconds([&] { tree->DeleteRoot(); });
    std::printf("%-6s N=%-7zu append %7.1f ms (%5.2f us/row)  GetNext walk %6.1f ms (%5.3f us/row, %zu rows)"
                "  sibling walk %6.1f ms  DeleteRoot %6.1f ms\n",
                nested ? "nested" : "flat", count, append * 1e3, append * 1e6 / count,
                walkNext * 1e3, walkNext * 1e6 / visited, visited, walkSiblings * 1e3,
                remove * 1e3);
    tree->Destroy();
    // The peer builds flat rows only, so it is compared only with the flat run.
    if (!nested) {
        const PeerFigures peer = RunPeer(frame, count);
        const std::string rows = std::to_string(count) + " flat rows";
        BenchTiming::Row("Tree list: append " + rows, append * 1e3, "wxTreeCtrl (one column)",
                         peer.append * 1e3, "ms");
        BenchTiming::Row("Tree list: sibling walk over " + rows, walkSiblings * 1e3, "wxTreeCtrl",
                         peer.walk * 1e3, "ms");
        BenchTiming::Row("Tree list: delete " + rows, remove * 1e3, "wxTreeCtrl", peer.remove * 1e3,
                         "ms");
    }
}
}

void RunDeletions(wxFrame* frame, size_t count)
{
    auto* tree = new xxTreeListCtrl(frame, wxID_ANY, wxDefaultPosition, wxSize(600, 400), 0x2009);
    tree->AddColumn("Key", 200);
    const wxTreeItemId root = tree->AddRoot("Root");
    auto fill = [&] {
        for (size_t i = 0; i < count; ++i)
            tree->AppendItem(root, wxString::Format("key%zu", i));
    };
    // Deletes the children one by one, each time the one `pick` names.
    auto deleteAll = [&](wxTreeItemId (xxTreeListCtrl::*pick)(const wxTreeItemId&, wxTreeItemIdValue&) const) {
        fill();
        return Seconds([&] {
            wxTreeItemIdValue cookie;
            // After every Delete the first or last child is asked for again from root. The loop
            // ends when root has no child left.
            for (wxTreeItemId i = (tree->*pick)(root, cookie); i.IsOk(); i = (tree->*pick)(root, cookie))
                tree->Delete(i);
        });
    };
    const double front = deleteAll(&xxTreeListCtrl::GetFirstChild);
    const double back = deleteAll(&xxTreeListCtrl::GetLastChild);
    std::printf("delete N=%-7zu one by one from the front %7.1f ms, from the back %7.1f ms\n",
                count, front * 1e3, back * 1e3);
    std::fflush(stdout);
    // Only root's children were deleted, so root still stands. Each new row goes under the
    // previous one, giving a chain `count` deep.
    wxTreeItemId deepest = root;
    const double chain = Seconds([&] {
        for (size_t i = 0; i < count; ++i)
            deepest = tree->AppendItem(deepest, "n");
    });
    const double chainDelete = Seconds([&] { tree->DeleteRoot(); });
    std::printf("chain %zu deep: built %6.1f ms, DeleteRoot %6.1f ms\n", count, chain * 1e3,
                chainDelete * 1e3);
    tree->Destroy();
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;
    // One hidden frame parents every tree; each run destroys its own tree before the next starts.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    // Flat runs come first, then nested, each at the two scaled counts.
    for (bool nested : {false, true})
        for (size_t count : {BenchTiming::Scaled(10000), BenchTiming::Scaled(100000)})
            Run(frame, count, nested);
    RunDeletions(frame, BenchTiming::Scaled(100000));
    frame->Destroy();
    // Runs after the frame is destroyed, as the last toolkit call.
    wxEntryCleanup();
    return 0;
}
