// Keys typed in the "XML View" of a binary document of 500,000 value
// elements (at any scale), whose elements the editor follows through every
// change so that each keeps what its text cannot show (ElementTracker),
// beside the same keys in the same text opened from an XML file, where
// nothing is followed. Each key goes through the control as a typed one
// does (its change event included); the time per key is the median of
// rounds of keys. First the keys at one place (typing a word), then each key
// at another place far from the last (the worst case: the followed ends
// between two places are moved over), then an Undo of a round of keys.
#include "BenchTiming.h"
#include "BenchToolkit.h"
#include "CMyEditor.h"
#include "CPlistXml.h"

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

using BenchTiming::Fail;
using BenchTiming::Seconds;

namespace
{
// `items` dictionaries of a string, a date with a fraction of a second, an
// integer and a real: five value elements each.
std::string Document(std::size_t items)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                      "<key>items</key>\n<array>\n";
    for (std::size_t i = 0; i < items; ++i)
        xml += "<dict><key>name</key><string>item " + std::to_string(i) +
               "</string><key>when</key><date>2021-03-04T05:06:07Z</date><key>size</key><integer>" +
               std::to_string(i * 7) + "</integer><key>ratio</key><real>0.5</real></dict>\n";
    xml += "</array>\n</dict>\n</plist>\n";
    return xml;
}

void Pump()
{
    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxYield();
    }
}

struct EditorFrame
{
    EditorFrame()
    {
        frame = new wxFrame(nullptr, wxID_ANY, "bench", wxDefaultPosition, wxSize(900, 600));
        editor = new CMyEditor(frame);
        editor->InitializeStyles();
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(editor, 1, wxEXPAND);
        frame->SetSizer(sizer);
        frame->Show();
        Pump();
    }
    ~EditorFrame()
    {
        editor->SetSavePoint();
        frame->Destroy();
        Pump();
    }
    wxFrame* frame;
    CMyEditor* editor;
};

// The places of the strings' texts, the n-th of them.
std::vector<int> StringPlaces(CMyEditor& editor, std::size_t count)
{
    std::vector<int> places;
    const std::string text(editor.GetCharacterPointer(), static_cast<std::size_t>(editor.GetLength()));
    for (std::size_t at = text.find("<string>item "); at != std::string::npos && places.size() < count * 50;
         at = text.find("<string>item ", at + 1))
        places.push_back(static_cast<int>(at + 13));
    std::mt19937 random(7);
    std::shuffle(places.begin(), places.end(), random);
    places.resize(std::min(places.size(), count));
    return places;
}

struct Times
{
    double oneplace = 0, jumping = 0, undo = 0;
};

// Milliseconds per key: the median of rounds of `keys` keys typed in the
// middle of one string, then of keys each at another string, then an Undo.
Times Type(CMyEditor& editor, int rounds, int keys)
{
    Times times;
    std::vector<double> oneplace, jumping, undo;
    const std::vector<int> places = StringPlaces(editor, static_cast<std::size_t>(rounds * keys));
    if (places.size() < static_cast<std::size_t>(rounds * keys))
        Fail("the document has too few strings");
    std::size_t next = 0;
    for (int round = 0; round < rounds; ++round) {
        editor.GotoPos(places[next++]);
        oneplace.push_back(Seconds([&] {
                               for (int k = 0; k < keys; ++k)
                                   editor.AddText("x");
                           }) * 1e3 / keys);
        undo.push_back(Seconds([&] { editor.Undo(); }) * 1e3);
        jumping.push_back(Seconds([&] {
                              for (int k = 0; k < keys; ++k) {
                                  // Each place lies after the keys typed before it
                                  // or before them, far from the last.
                                  editor.GotoPos(places[next++]);
                                  editor.AddText("y");
                              }
                          }) * 1e3 / keys);
        Pump();
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    times.oneplace = median(oneplace);
    times.jumping = median(jumping);
    times.undo = median(undo);
    return times;
}
}

int main(int argc, char** argv)
{
    if (!BenchToolkit::Start(argc, argv))
        return 2;
    constexpr std::size_t kItems = 100000; // 500,002 value elements
    const wxString binary = wxFileName::CreateTempFileName("tavrel-xmlkeys");
    const wxString xml = wxFileName::CreateTempFileName("tavrel-xmlkeys");
    {
        const std::string text = Document(kItems);
        CPlistXml converter;
        if (!converter.SaveFile(binary, text.data(), text.size(), PLIST_FILE_BINARY))
            Fail("the binary document was not written");
    }
    constexpr int kRounds = 9, kKeys = 200;
    Times followed, plain;
    double openFollowed = 0, openPlain = 0;
    {
        EditorFrame window;
        openFollowed = Seconds([&] {
            if (!window.editor->LoadFile(binary))
                Fail("the binary document did not open");
        });
        if (window.editor->ElementOrigins().size() < kItems * 5)
            Fail("the elements are not followed");
        // The peer: the very same text, from an XML file.
        std::ofstream(xml.fn_str(), std::ios::binary)
            .write(window.editor->GetCharacterPointer(), window.editor->GetLength());
        Pump();
        followed = Type(*window.editor, kRounds, kKeys);
    }
    {
        EditorFrame window;
        openPlain = Seconds([&] {
            if (!window.editor->LoadFile(xml))
                Fail("the XML document did not open");
        });
        if (!window.editor->ElementOrigins().empty())
            Fail("the XML document is followed");
        Pump();
        plain = Type(*window.editor, kRounds, kKeys);
    }
    std::printf("500,002 elements: open %.0f ms (binary, followed) / %.0f ms (XML); per key at one place "
                "%.4f / %.4f ms, at another place each %.4f / %.4f ms; undo of %d keys %.2f / %.2f ms\n",
                openFollowed * 1e3, openPlain * 1e3, followed.oneplace, plain.oneplace, followed.jumping,
                plain.jumping, kKeys, followed.undo, plain.undo);
    BenchTiming::Row("XML View: a key typed in a document of 500,000 elements, each followed", followed.oneplace,
                     "the same key, nothing followed", plain.oneplace, "ms");
    BenchTiming::Row("XML View: a key typed at another place each time, 500,000 elements followed",
                     followed.jumping, "the same keys, nothing followed", plain.jumping, "ms");
    BenchTiming::Row("XML View: Undo of 200 keys typed, 500,000 elements followed", followed.undo,
                     "the same Undo, nothing followed", plain.undo, "ms");
    wxRemoveFile(binary);
    wxRemoveFile(xml);
    wxEntryCleanup();
    return 0;
}
