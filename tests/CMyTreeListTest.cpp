// The List View tree built from XML text: its rows, records, messages and
// the documents it refuses.
#include "CMyTreeList.h"
#include "TestSupport.h"
#include "Base64.h"
#include "XmlLayout.h"
#include "XmlLoad.h"
#include "XmlWrite.h"

#include <wx/frame.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <plist/plist.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

using namespace TestSupport;

namespace
{
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
           "\n</plist>\n";
}

std::string Nested(size_t depth, const std::string& inner)
{
    std::string text;
    for (size_t i = 0; i < depth; ++i)
        text += "<array>";
    text += inner;
    for (size_t i = 0; i < depth; ++i)
        text += "</array>";
    return Plist(text);
}

class CMyTreeListTest : public GuiTest
{
protected:
    void SetUp() override
    {
        // Dates show in local time: fix it to one with a known offset.
        setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
        tzset();
        frame = new wxFrame(nullptr, wxID_ANY, "tree", wxPoint(0, 0), wxSize(700, 500));
        tree = new CMyTreeList(frame);
        tree->AddColumn("Key", 200);
        tree->AddColumn("Type", 200);
        tree->AddColumn("Value", 140);
        frame->Show();
        Pump();
    }
    void TearDown() override
    {
        frame->Destroy();
        Pump();
        unsetenv("TZ");
        tzset();
        GuiTest::TearDown();
    }

    void Load(const std::string& xml)
    {
        wxMemoryInputStream stream(xml.data(), xml.size());
        tree->LoadXml(stream);
    }

    // Every row in order, "key|type|value", indented two blanks per level.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (wxTreeItemId item = tree->GetRootItem(); item.IsOk(); item = tree->GetNext(item)) {
            std::string indent;
            for (wxTreeItemId p = tree->GetItemParent(item); p.IsOk(); p = tree->GetItemParent(p))
                indent += "  ";
            rows.push_back(indent + tree->GetItemText(item, 0).utf8_string() + "|" +
                           tree->GetItemText(item, 1).utf8_string() + "|" +
                           tree->GetItemText(item, 2).utf8_string());
        }
        return rows;
    }

    wxFrame* frame = nullptr;
    CMyTreeList* tree = nullptr;
};
}

TEST_F(CMyTreeListTest, RowsOfANestedDocument)
{
    Load(Plist("<dict>\n"
               "\t<key>name</key>\n\t<string>Tavrel</string>\n"
               "\t<key>blank</key>\n\t<string>  </string>\n"
               "\t<key>empty</key>\n\t<string/>\n"
               "\t<key>count</key>\n\t<integer>-3</integer>\n"
               "\t<key>ratio</key>\n\t<real>1.5</real>\n"
               "\t<key>on</key>\n\t<true/>\n"
               "\t<key>winter</key>\n\t<date>2024-01-15T23:30:00Z</date>\n"
               "\t<key>summer</key>\n\t<date>2024-07-01T12:00:00Z</date>\n"
               "\t<key>odd</key>\n\t<date>yesterday</date>\n"
               "\t<key>bytes</key>\n\t<data>\n\tAAEC\n\t/w==\n\t</data>\n"
               "\t<key>none</key>\n\t<data></data>\n"
               "\t<key></key>\n\t<string>keyless</string>\n"
               "\t<key>list</key>\n\t<array>\n"
               "\t\t<string>a</string>\n\t\t<dict>\n\t\t\t<key>in</key>\n\t\t\t<false/>\n"
               "\t\t</dict>\n\t\t<array/>\n\t</array>\n"
               "</dict>"));
    const std::vector<std::string> expected = {
        "Root|dict|",
        "  name|string|Tavrel",
        "  blank|string|  ",
        "  empty|string|",
        "  count|integer|-3",
        "  ratio|real|1.5",
        "  on|boolean|true",
        "  winter|date|2024-01-16 00:30:00",
        "  summer|date|2024-07-01 14:00:00",
        "  odd|date|yesterday",
        "  bytes|data|...",
        "  none|data|",
        "  |string|keyless",
        "  list|array|",
        "    |string|a",
        "    |dict|",
        "      in|boolean|false",
        "    |array|",
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
    EXPECT_FALSE(tree->m_modified);

    ASSERT_EQ(tree->m_dataArray.GetCount(), 1u);
    const CMyTreeData& record = tree->m_dataArray[0];
    EXPECT_EQ(std::string(static_cast<const char*>(record.m_data.GetData()),
                          record.m_data.GetDataLen()),
              std::string("\x00\x01\x02\xFF", 4));
    ASSERT_NE(record.m_node, nullptr);
    EXPECT_EQ(record.m_node->GetParent()->GetName(), "data");
    EXPECT_EQ(tree->GetItemText(record.GetId(), 0), "bytes");

    // Each value row knows the node it edits; containers and binary values
    // edit none.
    const wxTreeItemId root = tree->GetRootItem();
    wxTreeItemIdValue cookie;
    const wxTreeItemId name = tree->GetFirstChild(root, cookie);
    const wxTreeItemId blank = tree->GetNextSibling(name);
    const wxTreeItemId empty = tree->GetNextSibling(blank);
    ASSERT_NE(tree->GetItemNode(name), nullptr);
    EXPECT_EQ(tree->GetItemNode(name)->GetType(), wxXML_TEXT_NODE);
    EXPECT_EQ(tree->GetItemNode(blank)->GetContent(), "  ");
    // An empty value has a text node of its own to edit, so that it is
    // written back as "<string></string>" (the library refuses "<key/>").
    ASSERT_NE(tree->GetItemNode(empty), nullptr);
    EXPECT_EQ(tree->GetItemNode(empty)->GetType(), wxXML_TEXT_NODE);
    EXPECT_EQ(tree->GetItemNode(empty)->GetContent(), "");
    EXPECT_EQ(tree->GetItemNode(root), nullptr);
    EXPECT_EQ(tree->GetItemNode(record.GetId()), nullptr);
}

TEST_F(CMyTreeListTest, RowsWithoutAnEditableValueOpenNoDialog)
{
    // Any dialog fails the test: the answerer expects none.
    Load(Plist("<dict><key>odd</key><date>yesterday</date><key>none</key><date/>"
               "<key>bytes</key><data></data><key>list</key><array/></dict>"));
    for (wxTreeItemId item = tree->GetRootItem(); item.IsOk(); item = tree->GetNext(item)) {
        tree->SelectItem(item);
        tree->EditSelectedValue();
    }
    EXPECT_TRUE(Dialogs().Shown().empty());
    EXPECT_FALSE(tree->m_modified);
}

TEST_F(CMyTreeListTest, ValuesReadInPiecesKeepTheirLeadingWhiteSpace)
{
    // The parser hands such texts over in pieces; the toolkit's own white-space
    // dropping loses the first piece when it is only white space.
    Load(Plist("<array><string>  &amp;x</string><string>\n  foo</string></array>"));
    const std::vector<std::string> expected = {"Root|array|", "  |string|  &x",
                                               "  |string|\n  foo"};
    EXPECT_EQ(Rows(), expected);
}

TEST_F(CMyTreeListTest, TopLevelValuesBecomeTheRootRow)
{
    Load(Plist("<string>alone</string>"));
    EXPECT_EQ(Rows(), std::vector<std::string>{"Root|string|alone"});
    Load(Plist("<true/>"));
    EXPECT_EQ(Rows(), std::vector<std::string>{"Root|boolean|true"});
}

TEST_F(CMyTreeListTest, UnknownElementsAndBadBase64AreReported)
{
    Dialogs().ExpectMessage(wxID_OK);
    Dialogs().ExpectMessage(wxID_OK);
    Load(Plist("<dict><key>a</key><string>x</string>"
               "<key>b</key><foo><string>under a</string></foo>"
               "<key>c</key><data>QUJD!!!!RA==</data></dict>"));
    const std::vector<ShownDialog>& shown = Dialogs().Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].message, "XML Error!\nfoo");
    EXPECT_EQ(shown[0].title, "Error");
    EXPECT_EQ(shown[1].message, "Error Decode!\n!!!!RA==");
    EXPECT_EQ(shown[1].title, "Message");
    // The children of the unknown element go under the row added last.
    const std::vector<std::string> expected = {"Root|dict|", "  a|string|x",
                                               "    |string|under a", "  c|data|..."};
    EXPECT_EQ(Rows(), expected);
    ASSERT_EQ(tree->m_dataArray.GetCount(), 1u);
    EXPECT_EQ(tree->m_dataArray[0].m_data.GetDataLen(), 0u);
}

TEST_F(CMyTreeListTest, RebuildingForgetsChangesAndRefusedTextLeavesNoDocument)
{
    Load(Plist("<dict><key>a</key><data>QUJD</data></dict>"));
    tree->m_modified = true;
    ASSERT_EQ(tree->m_dataArray.GetCount(), 1u);

    Load(Plist("<array><string>b</string></array>"));
    EXPECT_FALSE(tree->m_modified);
    EXPECT_EQ(tree->m_dataArray.GetCount(), 0u);

    // Text that does not parse, empty text and a document nested too deeply
    // leave nothing behind that could be written back over the text. Too
    // deep says so, as the converter does, also behind a document type
    // whose comment holds a "[" (the count took the rest of the text for
    // the document type, and the toolkit's parser was given it all).
    std::string hidden = Nested(kMaxXmlDepth, "<string>x</string>");
    hidden.insert(hidden.find("<plist"), "<!DOCTYPE plist [ <!-- [ --> ]>\n");
    const struct
    {
        const char* what;
        std::string text;
        bool tooDeep;
    } refused[] = {
        {"broken", Plist("<dict><key>a</key>"), false},
        {"empty", "", false},
        {"too deep", Nested(kMaxXmlDepth, "<string>x</string>"), true},
        {"too deep behind a document type", hidden, true},
    };
    for (const auto& r : refused) {
        Load(Plist("<array><string>b</string></array>"));
        tree->m_modified = true;
        if (r.tooDeep)
            Dialogs().ExpectMessage(wxID_OK, "Invalid plist. and why");
        Load(r.text);
        EXPECT_EQ(tree->m_doc.GetRoot(), nullptr) << r.what;
        EXPECT_FALSE(tree->GetRootItem().IsOk()) << r.what;
        EXPECT_FALSE(tree->m_modified) << r.what;
        if (r.tooDeep) {
            EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.\nIts arrays and dictionaries nest more than 2000 deep.")
                << r.what;
        }
    }
}

TEST_F(CMyTreeListTest, DeepestAllowedDocumentIsShown)
{
    // The plist element counts as one level.
    Load(Nested(kMaxXmlDepth - 2, "<string>bottom</string>"));
    wxTreeItemId last;
    size_t rows = 0;
    for (wxTreeItemId item = tree->GetRootItem(); item.IsOk(); item = tree->GetNext(item)) {
        last = item;
        ++rows;
    }
    EXPECT_EQ(rows, kMaxXmlDepth - 1);
    EXPECT_EQ(tree->GetItemText(last, 2), "bottom");
    tree->Clear();
}

TEST(XmlLayoutTest, DepthAndLayoutWhiteSpace)
{
    const struct
    {
        const char* text;
        size_t depth;
        const char* compact;
    } cases[] = {
        {"<a>\n <b/>\n <c><d>\t</d></c>\n</a>", 3, "<a><b/><c><d></d></c></a>"},
        {"<a><b><c/></b></a>", 3, "<a><b><c/></b></a>"},
        // The text of a string or key is the value, white space and all;
        // text that is not only white space stays wherever it is.
        {"<dict>\n  <key> k </key>\n  <string>  </string>\n  <string/>\n</dict>", 2,
         "<dict><key> k </key><string>  </string><string/></dict>"},
        {"<dict> x <integer> 5 </integer>\t</dict>", 2, "<dict> x <integer> 5 </integer></dict>"},
        {"<strings>  </strings>", 1, "<strings></strings>"},
        // Markup that is not an element is copied as it is, and neither
        // counts nor hides the elements after it.
        {"  <?xml version=\"1.0\"?>\n<!DOCTYPE plist [ <!ENTITY x \"<y>\"> ]>\n<a/>\n", 1,
         "  <?xml version=\"1.0\"?><!DOCTYPE plist [ <!ENTITY x \"<y>\"> ]><a/>\n"},
        {"<a><!-- <b> <c> -->\n<![CDATA[ <d> ]]><?pi <f>?></a>", 1,
         "<a><!-- <b> <c> --><![CDATA[ <d> ]]><?pi <f>?></a>"},
        {"<a x=\"/>\" y='>'>\n<b></b></a>", 2, "<a x=\"/>\" y='>'><b></b></a>"},
        {"</a></a><b>", 1, "</a></a><b>"},
        {"no tags ", 0, "no tags "},
    };
    for (const auto& c : cases) {
        const XmlLayout layout = ScanXmlLayout(c.text, std::strlen(c.text));
        EXPECT_EQ(layout.depth, c.depth) << c.text;
        EXPECT_EQ(layout.text, c.compact) << c.text;
    }
}

namespace
{
// The toolkit's memory stream grows by the size of each write and copies
// its whole text every time: a deep document took minutes under the address
// sanitizer. A string grows by doubling.
class StringOutputStream : public wxOutputStream
{
public:
    std::string text;

protected:
    size_t OnSysWrite(const void* buffer, size_t size) override
    {
        text.append(static_cast<const char*>(buffer), size);
        return size;
    }
};

std::string SavedText(wxXmlDocument& doc)
{
    StringOutputStream out;
    doc.SetFileEncoding("UTF-8");
    doc.Save(out, 2);
    return out.text;
}

// What the toolkit logs while `work` runs.
std::string Logged(const std::function<void()>& work)
{
    struct Collector : wxLog
    {
        std::string text;
        void DoLogTextAtLevel(wxLogLevel, const wxString& msg) override
        {
            text += msg.utf8_string() + "\n";
        }
    };
    auto* collector = new Collector;
    wxLog* previous = wxLog::SetActiveTarget(collector);
    // Without the time, two reports of the same fault compare equal even
    // when a second passes between them.
    const wxString timestamp = wxLog::GetTimestamp();
    wxLog::DisableTimestamp();
    work();
    wxLog::FlushActive();
    wxLog::SetTimestamp(timestamp);
    std::string text = collector->text;
    wxLog::SetActiveTarget(previous);
    delete collector;
    return text;
}

// `line` repeated until the text has at least `bytes` bytes.
std::string Long(const std::string& line, size_t bytes = kSetAsideFrom)
{
    std::string text;
    while (text.size() < bytes)
        text += line;
    return text;
}
}

TEST(XmlLoadTest, TextsSetAsideReadAsTheParserReadsThem)
{
    // Each document read with texts set aside (every text from one byte on,
    // or the long ones only) and with none: the same verdict and, when read,
    // the same document.
    const std::string lines = Long("\tQUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=\r\n");
    const struct
    {
        const char* what;
        std::string text;
        size_t setAsideFrom;
        bool loaded;
        bool setAside;
    } cases[] = {
        {"references, line ends, CDATA, comments, UTF-8",
         Plist("<dict><key>t&#x41;&#66;&lt;&gt;&amp;&quot;&apos;</key>\r\n"
               "<string>one\rtwo\r\nthree&#13;&#xd;\n <![CDATA[ cd\r\n<x> & ]]> end <!-- c --> "
               "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80 \xef\xb7\x90 &#x10FFFF;</string>\r\n"
               "<string>  \n </string><data>\n" + lines + "</data></dict>"),
         1, true, true},
        {"long lines", Plist("<data>\n" + lines + "</data>"), kSetAsideFrom, true, true},
        {"long CDATA", Plist("<string><![CDATA[" + lines + "]]></string>"), kSetAsideFrom, true, true},
        {"the mark in a text too short to set aside",
         Plist("<array><string>&#xFDD0;0&#xFDD0;</string><string>" + lines + "</string></array>"),
         kSetAsideFrom, true, true},
        {"mark characters alone", Plist("<string>\xef\xb7\x90</string><!--\xef\xb7\x90-->"), 1,
         true, true},
        {"control character", Plist("<string>a\x01</string>"), 1, false, false},
        {"]]> in text", Plist("<string>a]]>b</string>"), 1, false, false},
        {"unknown entity", Plist("<string>a&nbsp;b</string>"), 1, false, false},
        {"reference to a surrogate", Plist("<string>&#xD800;</string>"), 1, false, false},
        {"reference to zero", Plist("<string>&#0;</string>"), 1, false, false},
        {"capital X reference", Plist("<string>&#X41;</string>"), 1, false, false},
        {"overlong UTF-8", Plist("<string>\xc0\x80</string>"), 1, false, false},
        {"UTF-8 surrogate", Plist("<string>\xed\xa0\x80</string>"), 1, false, false},
        {"U+FFFE", Plist("<string>\xef\xbf\xbe</string>"), 1, false, false},
        {"Latin-1 declared",
         "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>caf\xe9</string></plist>",
         1, true, false},
        {"entities declared",
         "<!DOCTYPE plist [<!ENTITY e \"&#xFDD0;0&#xFDD0;\">]><plist><array><string>&e;x</string>"
         "<string>y</string></array></plist>",
         1, true, false},
        {"text after the root", Plist("<string>a</string>") + "tail", 1, false, true},
    };
    const wxLogNull quiet;
    for (const auto& c : cases) {
        XmlLayoutOptions options;
        options.setAsideFrom = c.setAsideFrom;
        EXPECT_EQ(!ScanXmlLayout(c.text.data(), c.text.size(), options).setAside.empty(), c.setAside)
            << c.what;
        wxXmlDocument setAside, parsed;
        const XmlLoadResult a = LoadXmlText(setAside, c.text.data(), c.text.size(), c.setAsideFrom);
        const XmlLoadResult b = LoadXmlText(parsed, c.text.data(), c.text.size(), 0);
        EXPECT_EQ(a, c.loaded ? XmlLoadResult::Loaded : XmlLoadResult::Refused) << c.what;
        EXPECT_EQ(a, b) << c.what;
        if (a == XmlLoadResult::Loaded && b == XmlLoadResult::Loaded) {
            EXPECT_EQ(SavedText(setAside), SavedText(parsed)) << c.what;
        }
    }
}

TEST(XmlLoadTest, RefusedTextIsReportedAtItsOwnLine)
{
    // A long value before the fault must not move the line the report names.
    const std::string text = Plist("<dict>\n<key>blob</key>\n<data>\n" +
                                   Long("QUJDREVGR0hJSktMTU5PUFFSU1RVVldYWVo=\n") +
                                   "</data>\n<key>bad</key>\n<string>x</strin>\n</dict>");
    wxXmlDocument doc;
    const std::string ours = Logged([&] {
        EXPECT_EQ(LoadXmlText(doc, text.data(), text.size()), XmlLoadResult::Refused);
    });
    const std::string toolkits = Logged([&] {
        wxMemoryInputStream stream(text.data(), text.size());
        wxXmlDocument().Load(stream);
    });
    EXPECT_NE(ours.find("line"), std::string::npos) << ours;
    EXPECT_EQ(ours, toolkits);
    EXPECT_EQ(doc.GetRoot(), nullptr);
}

TEST_F(CMyTreeListTest, LongValuesInPiecesShowAndSaveWhole)
{
    // Values far longer than the parser hands over in one piece: text lines
    // with references, a CDATA section and a comment between them, and
    // Base64 in lines.
    const std::string piece = "line &lt;one&gt; &amp; &#x263A;\r\n";
    const std::string shownPiece = "line <one> & \xe2\x98\xba\n";
    const std::string stored = Long(piece, 3 * kSetAsideFrom);
    const std::string shown = Long(shownPiece, stored.size() / piece.size() * shownPiece.size());
    std::string bytes;
    for (size_t i = 0; i < 3 * kSetAsideFrom; ++i)
        bytes += static_cast<char>(i * 7 % 256);
    std::string base64(bytes.size() / 3 * 4 + 4, '\0');
    base64.resize(Base64Encode(base64.data(), base64.size(), bytes.data(), bytes.size()));
    std::string lines;
    for (size_t i = 0; i < base64.size(); i += 68)
        lines += "\t" + base64.substr(i, 68) + "\n";

    Load(Plist("<dict>\n<key>text</key>\n<string>" + stored + "<![CDATA[" + Long("<&>\n") +
               "]]><!-- aside -->" + stored + "</string>\n<key>blob</key>\n<data>\n" + lines +
               "</data>\n</dict>"));
    const std::string value = shown + Long("<&>\n") + shown;
    const std::vector<std::string> expected = {"Root|dict|", "  text|string|" + value,
                                               "  blob|data|..."};
    EXPECT_EQ(Rows(), expected);
    ASSERT_EQ(tree->m_dataArray.GetCount(), 1u);
    const wxMemoryBuffer& data = tree->m_dataArray[0].m_data;
    EXPECT_EQ(std::string(static_cast<const char*>(data.GetData()), data.GetDataLen()), bytes);

    // Written back, the value is one text, escaped once; the data is in
    // lines of the same Base64 at its element's indentation.
    wxString escaped(wxString::FromUTF8(value));
    escaped.Replace("&", "&amp;");
    escaped.Replace("<", "&lt;");
    escaped.Replace(">", "&gt;");
    const std::string saved = tree->DocumentText();
    EXPECT_NE(saved.find("<string>" + escaped.utf8_string() + "</string>"), std::string::npos);
    std::string indented;
    for (size_t i = 0; i < base64.size(); i += 68)
        indented += "    " + base64.substr(i, 68) + "\n";
    EXPECT_NE(saved.find("<data>\n" + indented + "    </data>"), std::string::npos);
}

TEST_F(CMyTreeListTest, LongDataIsHeldOnceAndWrittenAsTheSameBase64)
{
    // A long data value is held as its bytes alone, not also as its text
    // (four bytes a character in the toolkit's strings), when writing the
    // bytes gives the same Base64 characters; a text that does not spell
    // its bytes that way stays in the document as written.
    std::string bytes;
    for (size_t i = 0; i < 3 * kSetAsideFrom + 1; ++i)
        bytes += static_cast<char>(i * 13 % 256);
    std::string base64(bytes.size() / 3 * 4 + 4, '\0');
    base64.resize(Base64Encode(base64.data(), base64.size(), bytes.data(), bytes.size()));
    ASSERT_EQ(base64.substr(base64.size() - 2), "==");
    std::string lines;
    for (size_t i = 0; i < base64.size(); i += 76)
        lines += "\t\t" + base64.substr(i, 76) + "\r\n";
    // The last character before the padding with bits the decoder ignores.
    std::string loose = base64;
    loose[loose.size() - 3] = static_cast<char>(loose[loose.size() - 3] + 1);
    const struct
    {
        const char* what;
        std::string text;
        bool held;
    } cases[] = {
        {"in lines", lines, true},
        {"on one line", base64, true},
        {"with ignored bits", loose, false},
    };
    for (const auto& c : cases) {
        Load(Plist("<dict>\n<key>a</key>\n<array>\n<data>" + c.text + "</data>\n</array>\n</dict>"));
        ASSERT_EQ(tree->m_dataArray.GetCount(), 1u) << c.what;
        const CMyTreeData& record = tree->m_dataArray[0];
        EXPECT_EQ(std::string(static_cast<const char*>(record.m_data.GetData()), record.m_data.GetDataLen()),
                  bytes)
            << c.what;
        ASSERT_NE(record.m_node, nullptr) << c.what;
        EXPECT_EQ(record.m_node->GetContent().empty(), c.held) << c.what;
        const std::string written = tree->DocumentText();
        std::string expected;
        if (c.held) {
            expected = "\n";
            for (size_t i = 0; i < base64.size(); i += 68)
                expected += "      " + base64.substr(i, 68) + "\n";
            expected += "      ";
        } else {
            expected = c.text;
        }
        EXPECT_NE(written.find("<data>" + expected + "</data>"), std::string::npos) << c.what;
        // Read again, the text gives the same rows and bytes.
        Load(written);
        ASSERT_EQ(tree->m_dataArray.GetCount(), 1u) << c.what;
        EXPECT_EQ(tree->m_dataArray[0].m_data.GetDataLen(), bytes.size()) << c.what;
    }
}

TEST_F(CMyTreeListTest, LongDataInsideAnotherValueReachesNoOtherValue)
{
    // A data element inside another value is no value of its own: the
    // outer element is settled as one text, and the bytes of the inner one
    // are held for no row; the empty strings after it stay empty.
    std::string bytes(3 * kSetAsideFrom, '\x5A');
    std::string base64(bytes.size() / 3 * 4 + 4, '\0');
    base64.resize(Base64Encode(base64.data(), base64.size(), bytes.data(), bytes.size()));
    Load(Plist("<array>\n<data><data>" + base64 + "</data></data>\n<string></string>\n<string></string>\n"
               "</array>"));
    EXPECT_EQ(tree->m_dataArray.GetCount(), 0u);
    const std::string written = tree->DocumentText();
    EXPECT_NE(written.find("<string></string>\n    <string></string>"), std::string::npos) << written;
    EXPECT_EQ(written.find(base64.substr(0, 8)), std::string::npos) << written;
}

TEST(XmlWriteTest, WritesWhatTheToolkitWritesButCarriageReturnsAsReferences)
{
    // Each document read as the List View reads it, then written by the
    // toolkit and by the List View's writer: the same text, but for the
    // carriage returns, which the toolkit writes "&#xD;".
    const std::string texts[] = {
        Plist("<dict>\n\t<key>a</key>\n\t<string>a&#13;b</string>\n\t<key>b</key>\n"
              "\t<string>x&#13;\ny &lt;&amp;&gt; \"q\" 'a' \t\xc3\xa9\xf0\x9f\x98\x80</string>\n"
              "\t<key>e</key>\n\t<string/>\n\t<key>n</key>\n\t<array/>\n"
              "\t<key>t</key>\n\t<true/>\n</dict>"),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- top -->\n<?pi a b?>\n"
        "<!DOCTYPE plist SYSTEM \"x.dtd\">\n"
        "<plist version=\"1&quot;&#9;&#10;&#13;&lt;&gt;&amp;'\" b='x'><dict><!--c--><?p?>"
        "<![CDATA[cd]]><key>k</key><string>a<b/>c</string><x></x><y>t<z/></y></dict></plist>"
        "<!--after--><?tail?>",
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<plist><string>caf\xe9</string></plist>",
        Nested(kMaxXmlDepth - 2, "<string>deep\r\n</string>"),
    };
    const wxLogNull quiet;
    for (const std::string& text : texts) {
        const std::string start = text.substr(0, 200);
        wxXmlDocument doc;
        ASSERT_EQ(LoadXmlText(doc, text.data(), text.size()), XmlLoadResult::Loaded) << start;
        XmlWriteOptions likeToolkit;
        likeToolkit.carriageReturn = "&#xD;";
        EXPECT_TRUE(WriteXmlText(doc, likeToolkit) == SavedText(doc)) << start;
    }

    // Written with "&#13;", a string holding CR and CRLF reads back the same
    // in the List View and in the property-list library.
    wxXmlDocument doc;
    ASSERT_EQ(LoadXmlText(doc, texts[0].data(), texts[0].size()), XmlLoadResult::Loaded);
    const std::string written = WriteXmlText(doc);
    EXPECT_NE(written.find("<string>a&#13;b</string>"), std::string::npos) << written;
    EXPECT_NE(written.find("<string>x&#13;\ny"), std::string::npos) << written;
    wxXmlDocument again;
    ASSERT_EQ(LoadXmlText(again, written.data(), written.size()), XmlLoadResult::Loaded);
    EXPECT_EQ(WriteXmlText(again), written);
    plist_t plist = nullptr;
    plist_from_xml(written.data(), static_cast<uint32_t>(written.size()), &plist);
    ASSERT_NE(plist, nullptr);
    char* value = nullptr;
    plist_get_string_val(plist_dict_get_item(plist, "a"), &value);
    EXPECT_STREQ(value, "a\rb");
    std::free(value);
    plist_free(plist);

    EXPECT_EQ(WriteXmlText(wxXmlDocument()), "");

    // The toolkit reads a version whose value does not follow "=" at once
    // as the rest of the declaration; the text written back stays XML.
    for (const char* declaration : {"<?xml version=\n\"1.0\" encoding=\"UTF-8\"?>",
                                    "<?xml version = '1.0'?>"}) {
        const std::string text = std::string(declaration) + "\n<plist><string>s</string></plist>";
        wxXmlDocument odd;
        ASSERT_EQ(LoadXmlText(odd, text.data(), text.size()), XmlLoadResult::Loaded) << declaration;
        const std::string back = WriteXmlText(odd);
        EXPECT_EQ(back.substr(0, back.find('\n')), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") << back;
        wxXmlDocument reread;
        EXPECT_EQ(LoadXmlText(reread, back.data(), back.size()), XmlLoadResult::Loaded) << back;
    }
}
