// A binary document shown as XML text and saved from it, in the main window
// and in a nested editor, driven with real keys and clicks: every value the
// user did not change is saved as it was read (a date's fraction of a
// second, a keyed archive's UIDs, -0.0, a dictionary holding only "CF$UID",
// a not-a-number's bits), also after lines were deleted or inserted and a
// key renamed, checked with Python's plistlib. And the List View's own edits
// of dates and reals change the stored value by exactly what the user
// changed.
#include "ElementAlignment.h"
#include "KeyInput.h"
#include "ListViewFixture.h"
#include "PlistValues.h"
#include "PlistFixtures.h"
#include "PlistTreeCompare.h"
#include "Plistlib.h"
#include "TavrelDialog.h"
#include "ValueDialogs.h"

#include <wx/datectrl.h>
#include <wx/timectrl.h>

#include <cstring>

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

    // Moves the caret to the start of the first line that holds `text`.
    static void GoToLineOf(CMyEditor* editor, const char* text)
    {
        const int at = editor->FindText(0, editor->GetLength(), text);
        ASSERT_GE(at, 0) << text;
        editor->GotoPos(editor->PositionFromLine(editor->LineFromPosition(at)));
    }

    // Deletes the first line that holds `text` with real keys (Home first:
    // Down keeps the column last moved to).
    static void DeleteLineOf(CMyEditor* editor, const char* text)
    {
        GoToLineOf(editor, text);
        ASSERT_TRUE(PressKey(editor, WXK_HOME));
        ASSERT_TRUE(PressKey(editor, WXK_DOWN, wxMOD_SHIFT));
        ASSERT_TRUE(PressKey(editor, WXK_DELETE));
        EXPECT_TRUE(editor->GetSelectedText().empty());
    }

    void SaveWithKeys(CMyEditor* editor)
    {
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

// Dates with fractions of a second and not-a-numbers with bits of their
// own, in arrays whose lines the test deletes; what the file holds after
// each step, made by plistlib.
const char kMakeArrays[] = R"(import datetime, plistlib, struct, sys
out = sys.argv[1]
def at(seconds): return datetime.datetime(2001, 1, 1) + datetime.timedelta(seconds=seconds)
def nan(bits): return struct.unpack('>d', bytes.fromhex(bits))[0]
def write(name, doc): open(out + '/' + name, 'wb').write(plistlib.dumps(doc, fmt=plistlib.FMT_BINARY, sort_keys=False))
UID = plistlib.UID
# After the arrays, what the text shows in more elements than the tree
# holds: a UID, and a dictionary that looks like one.
ids = [UID(1), {'CF$UID': 2}]
write('arrays.bplist', {'times': [at(0.5), at(1.5), at(2.5)],
                        'nans': [nan('7ff8000000000001'), nan('7ff8000000000002'), nan('fff8000000000003')],
                        'ids': ids})
write('deleted.bplist', {'times': [at(1.5), at(2.5)], 'nans': [nan('7ff8000000000002'), nan('fff8000000000003')],
                         'ids': ids})
write('renamed.bplist', {'times2': [at(1.5), at(2.5)], 'nans': [nan('7ff8000000000002'), nan('fff8000000000003')],
                         'ids': ids})
objects = ['$null', {'$class': UID(2), 'when': UID(3)}, {'$classname': 'Event'}, at(0.25), 'gone', at(1.75),
           nan('7ff8000000000005'), {'at': at(2.5), 'x': UID(4), 'big': 2**63 + 5}]
archive = {'$archiver': 'NSKeyedArchiver', '$top': {'root': UID(1)}, '$objects': objects, '$version': 100000}
write('archive.bplist', archive)
objects.remove('gone')
objects.insert(1, 'new')
write('archive-edited.bplist', archive)
)";

TEST_F(KeptValuesTest, ADictionaryHoldingOnlyCfUidTwiceKeepsBothEntries)
{
    // The binary form can hold the key twice: the text shows both entries,
    // and reads back as a UID (the key once, with its last value, an
    // integer), so the dictionary read is the one kept. It became UID 1.
    const std::string uidKey = "\x56" "CF$UID";
    const std::string bytes = CraftedPlist({ContainerObject(0xA2, {1, 2}), ContainerObject(0xD0, {3, 3, 4, 5}),
                                            ContainerObject(0xD0, {3, 6}), uidKey, "\x51" "x",
                                            NumberObject(0x10, 1, 1), NumberObject(0x10, 3, 1)});
    const wxString path = dir.File("twice.bplist");
    WriteFile(path, bytes);
    WriteFile(dir.File("twice-original.bplist"), bytes);
    ASSERT_TRUE(frame->OpenFile(path));
    EditElsewhereAndSave(frame->GetEditor());
    ExpectSameDocument(dir.File("twice-original.bplist"), path);
    const std::string saved = ReadFile(path);
    plist_t before = nullptr, after = nullptr;
    plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &before);
    plist_from_bin(saved.data(), static_cast<uint32_t>(saved.size()), &after);
    const PlistTree owned[] = {PlistTree(before), PlistTree(after)};
    ASSERT_TRUE(before && after);
    EXPECT_EQ(PlistTreeCompare::XmlOf(after), PlistTreeCompare::XmlOf(before));
}

TEST_F(KeptValuesTest, StructuralEditsInTheXmlViewKeepTheValuesLeftAlone)
{
    ASSERT_TRUE(RunPython(kMakeArrays, dir.Path()));
    const wxString path = dir.File("arrays.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();
    // The deleted lines look as the ones after them do, or all alike.
    DeleteLineOf(editor, "<date>2001-01-01T00:00:00Z</date>");
    DeleteLineOf(editor, "<real>nan</real>");
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("deleted.bplist"), path);

    // A renamed key whose value is unchanged keeps its values.
    const int key = editor->FindText(0, editor->GetLength(), "<key>times</key>");
    ASSERT_GE(key, 0);
    editor->GotoPos(key + static_cast<int>(std::strlen("<key>times")));
    TypeText(editor, "2");
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("renamed.bplist"), path);
}

TEST_F(KeptValuesTest, AnObjectInsertedAndOneDeletedInAKeyedArchiveKeepTheOthers)
{
    ASSERT_TRUE(RunPython(kMakeArrays, dir.Path()));
    const wxString path = dir.File("archive.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();
    // A new object after "$null", typed in front of the next one's line.
    GoToLineOf(editor, "<key>$class</key>");
    ASSERT_TRUE(PressKey(editor, WXK_UP));
    TypeText(editor, "<string>new</string>");
    DeleteLineOf(editor, "<string>gone</string>");
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("archive-edited.bplist"), path);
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

// ---- which old element each new one stands for ----------------------------

TEST(ElementAlignmentTest, AlignsAsADiffAlignsLines)
{
    constexpr std::size_t N = ElementAlignment::kNone;
    struct Case
    {
        const char* what;
        std::vector<uint64_t> old, fresh;
        std::size_t sameFront, sameBack;
        std::vector<std::size_t> expected;
    } cases[] = {
        {"nothing changed", {1, 2, 3}, {1, 2, 3}, 0, 0, {0, 1, 2}},
        {"first deleted", {1, 2, 3}, {2, 3}, 0, 0, {1, 2}},
        {"middle deleted", {1, 2, 3}, {1, 3}, 0, 0, {0, 2}},
        {"one inserted", {1, 2, 3}, {1, 9, 2, 3}, 0, 0, {0, N, 1, 2}},
        {"one inserted at the front", {1, 2, 3}, {9, 1, 2, 3}, 0, 0, {N, 0, 1, 2}},
        {"one changed in place", {1, 2, 3}, {1, 8, 3}, 0, 0, {0, 1, 2}},
        {"one deleted, one inserted elsewhere", {1, 2, 3, 4}, {1, 3, 4, 9}, 0, 0, {0, 2, 3, N}},
        {"one moved to the end", {1, 2, 3}, {2, 3, 1}, 0, 0, {1, 2, 0}},
        {"equal ones in between", {1, 5, 2, 5, 3}, {1, 2, 5, 3}, 0, 0, {0, 2, 3, 4}},
        {"everything new", {1, 2}, {7, 8, 9}, 0, 0, {0, 1, N}},
        {"all gone", {1, 2}, {}, 0, 0, {}},
        {"all new", {}, {1, 2}, 0, 0, {N, N}},
        // Elements that look alike: only the place of the edit tells them
        // apart.
        {"alike, the first deleted", {5, 5, 5}, {5, 5}, 0, 2, {1, 2}},
        {"alike, the middle deleted", {5, 5, 5}, {5, 5}, 1, 1, {0, 2}},
        {"alike, nothing known", {5, 5, 5}, {5, 5}, 0, 0, {0, 1}},
        {"known places that do not fit", {5, 5}, {5}, 2, 2, {0}},
        {"a known place over a changed element", {1, 2, 3}, {1, 7, 3}, 2, 1, {0, 1, 2}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElementAlignment::Align(c.old, c.fresh, c.sameFront, c.sameBack), c.expected) << c.what;
}

TEST(ElementAlignmentTest, LargeArraysStayWithinBounds)
{
    // An edit in the middle of a long array: the equal ends are taken
    // first, whatever the length.
    std::vector<uint64_t> old(200000), fresh;
    for (std::size_t i = 0; i < old.size(); ++i)
        old[i] = i;
    fresh = old;
    fresh.erase(fresh.begin() + 100000);
    fresh.insert(fresh.begin() + 150000, 7777777);
    std::vector<std::size_t> from = ElementAlignment::Align(old, fresh);
    ASSERT_EQ(from.size(), fresh.size());
    EXPECT_EQ(from[99999], 99999u);
    EXPECT_EQ(from[100000], 100001u);
    EXPECT_EQ(from[150000], ElementAlignment::kNone);
    EXPECT_EQ(from.back(), old.size() - 1);

    // Nothing in common and no end alike: past the bound of work the
    // elements pair by place, and every old one is given at most once.
    std::vector<uint64_t> other(old.size());
    for (std::size_t i = 0; i < other.size(); ++i)
        other[i] = (i * 7919) % other.size() + other.size();
    other[other.size() / 2] = old[0];
    from = ElementAlignment::Align(old, other);
    std::vector<bool> given(old.size(), false);
    for (const std::size_t i : from) {
        ASSERT_NE(i, ElementAlignment::kNone);
        ASSERT_FALSE(given[i]);
        given[i] = true;
    }
    EXPECT_EQ(from[other.size() / 2], 0u) << "an equal element pairs by what it is";
}
