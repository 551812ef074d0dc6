// A binary document shown as XML text and saved from it, in the main window
// and in a nested editor, driven with real keys and clicks: every value the
// user did not change is saved as it was read (a date's fraction of a
// second, a keyed archive's UIDs, -0.0, a dictionary holding only "CF$UID"),
// checked with Python's plistlib. And the List View's own edits of dates and
// reals change the stored value by exactly what the user changed.
#include "KeyInput.h"
#include "ListViewFixture.h"
#include "PlistValues.h"
#include "Plistlib.h"
#include "TavrelDialog.h"
#include "ValueDialogs.h"

#include <wx/datectrl.h>
#include <wx/timectrl.h>

using namespace TestSupport;

namespace
{
// A keyed archive with dates the platform writes (fractions of a second),
// -0.0 and a dictionary that only looks like a UID; the same with "name"
// changed; and a document holding the first as a data value.
const char kMake[] = R"(import datetime, plistlib, sys
out = sys.argv[1]
UID = plistlib.UID
doc = {'$archiver': 'NSKeyedArchiver', '$top': {'root': UID(1)},
       '$objects': ['$null', {'when': UID(2), '$class': UID(3)},
                    datetime.datetime(2021, 3, 4, 5, 6, 7, 250000), {'$classname': 'Event'}],
       'before1970': datetime.datetime(1969, 12, 31, 23, 59, 59, 250000),
       'minusZero': -0.0, 'notAUid': {'CF$UID': 5}, 'name': 'old'}
binary = plistlib.dumps(doc, fmt=plistlib.FMT_BINARY, sort_keys=False)
open(out + '/original.bplist', 'wb').write(binary)
open(out + '/doc.bplist', 'wb').write(binary)
doc['name'] = 'new'
open(out + '/renamed.bplist', 'wb').write(plistlib.dumps(doc, fmt=plistlib.FMT_BINARY, sort_keys=False))
open(out + '/outer.bplist', 'wb').write(plistlib.dumps({'inner': binary, 'label': 'outer'}, fmt=plistlib.FMT_BINARY))
)";

class KeptValuesTest : public HandOverFixture
{
protected:
    void SetUp() override
    {
        HandOverFixture::SetUp();
        ASSERT_TRUE(RunPython(kMake, dir.Path()));
    }

    // Types a space at the end of `editor`'s text and saves with Ctrl+S,
    // with real keys.
    void EditElsewhereAndSave(CMyEditor* editor)
    {
        ASSERT_TRUE(PressKey(editor, WXK_END, wxMOD_CONTROL));
        TypeText(editor, " ");
        ASSERT_TRUE(editor->GetModify());
        EXPECT_TRUE(PressKey(editor, 'S', wxMOD_CONTROL, [editor] { return !editor->GetModify(); }))
            << "Ctrl+S did not save";
    }

    // plistlib reads the same document from both files, bit for bit.
    void ExpectSameDocument(const wxString& expected, const wxString& actual)
    {
        const std::vector<std::string> verdicts = PlistlibCompare({{expected, actual, Survives::All}});
        ASSERT_EQ(verdicts.size(), 1u);
        EXPECT_EQ(verdicts[0], "SAME");
    }
};
}

TEST_F(KeptValuesTest, AnEditInTheXmlViewKeepsEveryOtherValue)
{
    const wxString path = dir.File("doc.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    EXPECT_TRUE(Contains(Text(), "<real>-0.0</real>")) << Text();
    EditElsewhereAndSave(frame->GetEditor());
    ExpectSameDocument(dir.File("original.bplist"), path);
}

TEST_F(KeptValuesTest, AnEditInTheListViewKeepsEveryOtherValue)
{
    const wxString path = dir.File("doc.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    ShowPage(1);
    AnswerText("new");
    DoubleClick(Row("name"));
    SaveWithKeysAndRead(path);
    ExpectSameDocument(dir.File("renamed.bplist"), path);
}

TEST_F(KeptValuesTest, ANestedEditorKeepsEveryOtherValueOfItsDocument)
{
    const wxString path = dir.File("outer.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    ShowPage(1);
    bool done = false;
    Dialogs().ExpectRunning("nested editor", [&](wxDialog* dialog) {
        auto* window = dynamic_cast<TavrelDialog*>(dialog);
        ASSERT_NE(window, nullptr);
        EditElsewhereAndSave(window->GetEditor());
        EXPECT_TRUE(PressKey(window->GetEditor(), 'Q', wxMOD_CONTROL, [&] { return !window->IsModal(); }));
        done = true;
    });
    DoubleClickAt(RowPoint(Row("inner")), [&] { return done; });
    ASSERT_TRUE(done);
    tree = frame->GetTreeList();
    const std::string saved = SaveWithKeysAndRead(path);
    WriteFile(dir.File("inner.bplist"), DataOf(saved, "inner"));
    ExpectSameDocument(dir.File("original.bplist"), dir.File("inner.bplist"));
}

TEST_F(KeptValuesTest, ListViewEditsMoveAValueByWhatTheUserChanged)
{
    // The fixture's time zone is Berlin's. 01:30Z is the second 02:30 of
    // the night the clocks go back; -0.0 can become 0.
    OpenOnList(Plist("<dict>\n"
                                           "\t<key>repeated</key>\n\t<date>2021-10-31T01:30:00Z</date>\n"
                                           "\t<key>zero</key>\n\t<real>-0.0</real>\n"
                                           "\t<key>last</key>\n\t<date>9999-12-31T23:59:59Z</date>\n"
                                           "</dict>"));
    ASSERT_EQ(tree->GetItemText(Row("repeated"), 2), "2021-10-31 02:30:00");
    Answer<CDlgDateEntry>(wxID_OK, [](CDlgDateEntry& d) {
        // One minute on.
        const wxDateTime when(31, wxDateTime::Oct, 2021, 2, 31, 0);
        d.GetTimePicker()->SetValue(when);
    });
    DoubleClick(Row("repeated"));
    AnswerText("0");
    DoubleClick(Row("zero"));
    EXPECT_EQ(tree->GetItemText(Row("zero"), 2), "0");

    // East of UTC the last second of 9999 is in the year 10000, which the
    // pickers cannot show: the user is told why nothing opens.
    Dialogs().ExpectMessage(wxID_OK);
    DoubleClickAt(RowPoint(Row("last")), [&] { return !Dialogs().LastMessage().empty(); });
    EXPECT_EQ(Dialogs().LastMessage(), "The date 9999-12-31T23:59:59Z is past the year 9999 in local time, which "
                                       "the date picker cannot show. Change it in the XML View.");

    ShowPage(0);
    EXPECT_TRUE(Contains(Text(), "<date>2021-10-31T01:31:00Z</date>")) << Text();
    EXPECT_TRUE(Contains(Text(), "<real>0</real>")) << Text();
    EXPECT_TRUE(Contains(Text(), "<date>9999-12-31T23:59:59Z</date>")) << Text();
}
