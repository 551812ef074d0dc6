// Switching to the List View and writing it back, for generated documents of
// 10,000 and 100,000 values (about 1 and 10 MB of XML), beside their peers:
// parsing the same text into an XML document, and serialising that
// document. Prints both ratios (goal: under 2) and the time per value,
// which must stay flat as the document grows. Each figure is the best of
// three runs.
//
// Then a document holding one large value (4 MB of data as Base64 text in
// lines, as the property-list library writes it, or a string of 4 MB in
// lines) beside the library reading the same text and writing the same
// document: the time must grow with the size, not with its square.
//
// Last, a data value of 5 MB (at any scale) changed by a side editor, and
// the way back to the "XML View": the write-back and the first paint of the
// text, beside the library writing the same document.
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CMyEditor.h"
#include "CMyTreeList.h"
#include "HandOverFile.h"
#include "ListViewSync.h"

#include <wx/app.h>
#include <wx/file.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/mstream.h>
#include <wx/notebook.h>
#include <wx/xml/xml.h>

#include <plist/plist.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

using BenchTiming::Seconds;

namespace
{
// The best of three runs: the first run of each also pays for the memory it
// is the first to touch, which on a virtual machine costs more than the work.
double Best(const std::function<void()>& work)
{
    double best = Seconds(work);
    for (int i = 0; i < 2; ++i)
        best = std::min(best, Seconds(work));
    return best;
}

// A dictionary of dictionaries with ten values each, of every type.
std::string Document(size_t values)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n";
    char line[256];
    for (size_t group = 0; group < values / 10; ++group) {
        std::snprintf(line, sizeof line, "\t<key>group %zu</key>\n\t<dict>\n", group);
        xml += line;
        for (int i = 0; i < 10; ++i) {
            const char* value = nullptr;
            switch (i % 5) {
            case 0:
                value = "<string>The quick brown fox jumps over the lazy dog, again and "
                        "again</string>";
                break;
            case 1:
                value = "<integer>1234567890</integer>";
                break;
            case 2:
                value = "<date>2024-03-31T01:30:00Z</date>";
                break;
            case 3:
                value = "<data>\n\t\tVGhlIHF1aWNrIGJyb3duIGZveCBqdW1wcyBvdmVyIHRoZSBsYXp5IGRvZw==\n"
                        "\t\t</data>";
                break;
            default:
                value = i == 4 ? "<true/>" : "<real>3.1415926535897931</real>";
                break;
            }
            std::snprintf(line, sizeof line, "\t\t<key>entry number %d</key>\n\t\t%s\n", i, value);
            xml += line;
        }
        xml += "\t</dict>\n";
    }
    xml += "</dict>\n</plist>\n";
    return xml;
}

// A few small values and one large one: a data value of `bytes` bytes (a
// multiple of 3), its Base64 text in lines of 68 characters, or a string of
// `bytes` characters in lines of 64 with an entity in each.
std::string LongValueDocument(size_t bytes, bool text)
{
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n<dict>\n"
                      "\t<key>name</key>\n\t<string>one large value</string>\n"
                      "\t<key>large</key>\n\t";
    if (text) {
        xml += "<string>";
        for (size_t i = 0; i < bytes; i += 64)
            xml += std::string(std::min<size_t>(bytes - i, 64) - 1, 'x').replace(0, 1, "&amp;") +
                   "\n";
        xml += "</string>";
    } else {
        xml += "<data>\n";
        const size_t chars = bytes / 3 * 4;
        unsigned seed = 1;
        for (size_t i = 0; i < chars; ++i) {
            if (i % 68 == 0)
                xml += '\t';
            seed = seed * 1103515245u + 12345u;
            xml += kAlphabet[(seed >> 16) & 63];
            if (i % 68 == 67 || i + 1 == chars)
                xml += '\n';
        }
        xml += "\t</data>";
    }
    xml += "\n\t<key>count</key>\n\t<integer>3</integer>\n</dict>\n</plist>\n";
    return xml;
}

// Notebook, "XML View" and "List View" on the frame, the text in the editor.
struct Views
{
    wxNotebook* book;
    CMyEditor* editor;
    CMyTreeList* tree;
};

Views MakeViews(wxFrame* frame, const std::string& xml)
{
    auto* book = new wxNotebook(frame, wxID_ANY);
    auto* editor = new CMyEditor(book);
    auto* tree = new CMyTreeList(book);
    tree->AddColumn("Key", 200);
    tree->AddColumn("Type", 200);
    tree->AddColumn("Value", 140);
    book->AddPage(editor, "XML View", true);
    book->AddPage(tree, "List View", false);
    frame->SetSize(800, 600);
    frame->Layout();
    editor->InitializeStyles();
    editor->SetTextRaw(xml.c_str());
    return {book, editor, tree};
}

// Whether the large value's row holds all of it.
bool ReadWhole(CMyTreeList& tree, size_t bytes, bool text)
{
    if (!text)
        return tree.m_dataArray.GetCount() == 1 && tree.m_dataArray[0].m_data.GetDataLen() == bytes;
    for (wxTreeItemId item = tree.GetRootItem(); item.IsOk(); item = tree.GetNext(item))
        if (tree.GetItemText(item, 0) == "large")
            return tree.GetItemText(item, 2).length() == bytes;
    return false;
}

void RunLongValue(wxFrame* frame, size_t bytes, bool text)
{
    if (!text)
        bytes -= bytes % 3; // Base64 without padding
    const std::string xml = LongValueDocument(bytes, text);
    const Views views = MakeViews(frame, xml);
    ListViewSync sync(*views.book, *views.editor, *views.tree);

    plist_t plist = nullptr;
    const double library = Best([&] {
        plist_free(plist);
        plist = nullptr;
        plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &plist);
        if (!plist)
            BenchTiming::Fail("the library could not read the document");
    });
    const double libraryWrites = Best([&] {
        char* written = nullptr;
        uint32_t length = 0;
        plist_to_xml(plist, &written, &length);
        if (!written)
            BenchTiming::Fail("the library could not write the document");
        plist_to_xml_free(written);
    });
    plist_free(plist);
    double toList = 0, writeBack = 0;
    for (int i = 0; i < 3; ++i) {
        const double t = Seconds([&] {
            views.book->ChangeSelection(1);
            sync.PageChanged(1);
            wxTheApp->ProcessIdle();
            views.tree->GetMainWindow()->Update();
        });
        if (!ReadWhole(*views.tree, bytes, text))
            BenchTiming::Fail("the large value was not read whole");
        views.tree->m_modified = true;
        views.editor->SetSavePoint();
        const double w = Seconds([&] {
            views.book->ChangeSelection(0);
            sync.PageChanged(0);
        });
        if (!views.editor->GetModify())
            BenchTiming::Fail("nothing was written back");
        toList = i == 0 ? t : std::min(toList, t);
        writeBack = i == 0 ? w : std::min(writeBack, w);
    }
    std::printf("one %s value of %5.2f MB: library reads %6.0f ms, switch to list %6.0f ms = %5.2fx; "
                "library writes %6.0f ms, write back %6.0f ms = %5.2fx\n",
                text ? "string" : "data", bytes / 1e6, library * 1e3, toList * 1e3, toList / library,
                libraryWrites * 1e3, writeBack * 1e3, writeBack / libraryWrites);
    char size[64];
    std::snprintf(size, sizeof size, "one %s value of %.1f MB", text ? "string" : "data",
                  bytes / 1e6);
    BenchTiming::Row(std::string("List View: switch to the list, ") + size, toList * 1e3,
                     "libplist reads the same text", library * 1e3, "ms");
    BenchTiming::Row(std::string("List View: write back, ") + size, writeBack * 1e3,
                     "libplist writes the same document", libraryWrites * 1e3, "ms");
    views.book->Destroy();
}

// A side editor that changes the first byte of the file it is given.
class ChangingEditor : public CEditorBase
{
public:
    void Open(const wxString& path, const wxString&, wxWindow*) override
    {
        wxFile file(path, wxFile::read_write);
        char first = 0;
        if (!file.IsOpened() || file.Read(&first, 1) != 1)
            BenchTiming::Fail("the side editor could not read its file");
        first = static_cast<char>(first ^ 0x5A);
        file.Seek(0);
        file.Write(&first, 1);
    }
};

void RunChangedData(wxFrame* frame, size_t bytes)
{
    bytes -= bytes % 3;
    const std::string xml = LongValueDocument(bytes, false);
    const Views views = MakeViews(frame, xml);
    ListViewSync sync(*views.book, *views.editor, *views.tree);
    views.tree->SetLauncherFactory([] { return std::make_unique<ChangingEditor>(); });
    const wxString temp = wxFileName::CreateTempFileName("listviewbench");
    wxRemoveFile(temp);
    wxMkdir(temp);
    HandOverFile::SetBaseFolder(temp);

    double back = 0;
    std::string written;
    for (int i = 0; i < 3; ++i) {
        views.book->ChangeSelection(1);
        sync.PageChanged(1);
        wxTheApp->ProcessIdle();
        if (views.tree->m_dataArray.GetCount() != 1)
            BenchTiming::Fail("the data value has no record");
        views.tree->EditData(views.tree->m_dataArray[0], "large");
        if (!views.tree->m_modified)
            BenchTiming::Fail("the changed value was not taken back");
        views.editor->SetSavePoint();
        const double t = Seconds([&] {
            views.book->ChangeSelection(0);
            sync.PageChanged(0);
            views.editor->Refresh();
            views.editor->Update();
            wxYield();
            views.editor->Update();
        });
        if (!views.editor->GetModify())
            BenchTiming::Fail("nothing was written back");
        back = i == 0 ? t : std::min(back, t);
    }
    const wxCharBuffer text = views.editor->GetTextRaw();
    plist_t plist = nullptr;
    plist_from_xml(text.data(), static_cast<uint32_t>(text.length()), &plist);
    if (!plist)
        BenchTiming::Fail("the library could not read the document written back");
    const double libraryWrites = Best([&] {
        char* out = nullptr;
        uint32_t length = 0;
        plist_to_xml(plist, &out, &length);
        if (!out)
            BenchTiming::Fail("the library could not write the document");
        plist_to_xml_free(out);
    });
    plist_free(plist);
    std::printf("one data value of %5.2f MB changed by a side editor: back to the XML View %6.0f ms; "
                "library writes %6.0f ms = %5.2fx\n",
                bytes / 1e6, back * 1e3, libraryWrites * 1e3, back / libraryWrites);
    char figure[128];
    std::snprintf(figure, sizeof figure,
                  "List View: back to the XML View after a side editor changed one data value of "
                  "%.1f MB",
                  bytes / 1e6);
    BenchTiming::Row(figure, back * 1e3, "libplist writes the same document", libraryWrites * 1e3,
                     "ms");
    HandOverFile::RemovePrivateFolder();
    HandOverFile::SetBaseFolder(wxString());
    wxRmdir(temp);
    views.book->Destroy();
}

void Run(wxFrame* frame, size_t values)
{
    const std::string xml = Document(values);

    const Views views = MakeViews(frame, xml);
    wxNotebook* book = views.book;
    CMyEditor* editor = views.editor;
    CMyTreeList* tree = views.tree;
    ListViewSync sync(*book, *editor, *tree);

    wxXmlDocument peer;
    const double parse = Best([&] {
        wxMemoryInputStream stream(xml.data(), xml.size());
        if (!peer.Load(stream, "UTF-8", 0))
            BenchTiming::Fail("the peer could not parse the document");
    });
    const double serialise = Best([&] {
        wxMemoryOutputStream out;
        peer.Save(out, 2);
    });

    // The switch: the page is shown (ChangeSelection sends no event), the
    // tree is rebuilt, and the first idle time lays it out.
    double rebuild = 0, layout = 0, writeBack = 0;
    for (int i = 0; i < 3; ++i) {
        const double r = Seconds([&] {
            book->ChangeSelection(1);
            sync.PageChanged(1);
        });
        if (tree->GetCount() < values)
            BenchTiming::Fail("the tree lacks rows");
        const double l = Seconds([&] {
            wxTheApp->ProcessIdle();
            tree->GetMainWindow()->Update();
        });
        tree->m_modified = true;
        editor->SetSavePoint();
        const double w = Seconds([&] {
            book->ChangeSelection(0);
            sync.PageChanged(0);
        });
        if (!editor->GetModify())
            BenchTiming::Fail("nothing was written back");
        if (i == 0 || r + l < rebuild + layout) {
            rebuild = r;
            layout = l;
        }
        writeBack = i == 0 ? w : std::min(writeBack, w);
    }

    const double toList = rebuild + layout;
    std::printf("N=%-7zu %5.1f MB  parse %6.0f ms  switch to list %6.0f ms (rebuild %6.0f, layout "
                "%4.0f) = %4.2fx, %5.2f us/value\n",
                values, xml.size() / 1e6, parse * 1e3, toList * 1e3, rebuild * 1e3, layout * 1e3,
                toList / parse, toList * 1e6 / values);
    std::printf("           serialise %6.0f ms  write back %6.0f ms = %4.2fx, %5.2f us/value\n",
                serialise * 1e3, writeBack * 1e3, writeBack / serialise,
                writeBack * 1e6 / values);
    const std::string size = std::to_string(values) + " values";
    BenchTiming::Row("List View: switch to the list, " + size, toList * 1e3,
                     "toolkit XML parse of the text", parse * 1e3, "ms");
    BenchTiming::Row("List View: write back, " + size, writeBack * 1e3,
                     "toolkit XML serialise", serialise * 1e3, "ms");
    book->Destroy();
}
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
    frame->Show();
    for (size_t values : {BenchTiming::Scaled(10000), BenchTiming::Scaled(100000)})
        Run(frame, values);
    for (bool text : {false, true})
        RunLongValue(frame, BenchTiming::Scaled(4000000, 1000000), text);
    RunChangedData(frame, 5000000);
    frame->Destroy();
    wxEntryCleanup();
    return 0;
}
