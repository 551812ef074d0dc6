// The List View tree built from XML text: its rows, records, messages and
// the documents it refuses.
#include "CMyTreeList.h"
#include "TestSupport.h"
#include "XmlLayout.h"

#include <wx/frame.h>
#include <wx/mstream.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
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
    // leave nothing behind that could be written back over the text.
    const struct
    {
        const char* what;
        std::string text;
        bool tooDeep;
    } refused[] = {
        {"broken", Plist("<dict><key>a</key>"), false},
        {"empty", "", false},
        {"too deep", Nested(kMaxXmlDepth, "<string>x</string>"), true},
    };
    for (const auto& r : refused) {
        Load(Plist("<array><string>b</string></array>"));
        tree->m_modified = true;
        if (r.tooDeep)
            Dialogs().ExpectMessage(wxID_OK, "Invalid plist.");
        Load(r.text);
        EXPECT_EQ(tree->m_doc.GetRoot(), nullptr) << r.what;
        EXPECT_FALSE(tree->GetRootItem().IsOk()) << r.what;
        EXPECT_FALSE(tree->m_modified) << r.what;
        if (r.tooDeep) {
            EXPECT_EQ(Dialogs().LastMessage(), "Invalid plist.");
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
