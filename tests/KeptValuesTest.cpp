// A binary document shown as XML text and saved from it, in the main window
// and in a nested editor, driven with real keys and clicks: every value the
// user did not change is saved as it was read (a date's fraction of a
// second, a keyed archive's UIDs, -0.0, a dictionary holding only "CF$UID",
// a not-a-number's bits), also after lines were deleted or inserted and a
// key renamed, checked with Python's plistlib; values that look alike keep
// each its own through several edits in both views, Replace All, a line
// moved by Cut and Paste, and Undo and Redo after a save. And the List
// View's own edits of dates and reals change the stored value by exactly
// what the user changed.
#include "ElementAlignment.h"
#include "FindDialogInput.h"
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
#include <random>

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

    // The `n`th row under `parent`, the root row when none is given.
    wxTreeItemId Child(std::size_t n, wxTreeItemId parent = wxTreeItemId())
    {
        if (!parent.IsOk())
            parent = tree->GetRootItem();
        wxTreeItemIdValue cookie;
        wxTreeItemId item = tree->GetFirstChild(parent, cookie);
        for (std::size_t i = 0; i < n && item.IsOk(); ++i)
            item = tree->GetNextSibling(item);
        EXPECT_TRUE(item.IsOk()) << "no row " << n;
        return item;
    }

    // Sets the date of `row` to `local` (local time) in the date dialog.
    void ChangeDate(const wxTreeItemId& row, const wxDateTime& local)
    {
        tree->EnsureVisible(row);
        Answer<CDlgDateEntry>(wxID_OK, [local](CDlgDateEntry& d) {
            d.GetDatePicker()->SetValue(local);
            d.GetTimePicker()->SetValue(local);
        });
        DoubleClick(row);
    }

    void ChangeText(const wxTreeItemId& row, const wxString& text)
    {
        tree->EnsureVisible(row);
        AnswerText(text);
        DoubleClick(row);
    }

    // Selects the first `from` after the first `after` with real keys and
    // types `to` over it.
    void Overtype(CMyEditor* editor, const char* after, const char* from, const char* to)
    {
        const int found = editor->FindText(0, editor->GetLength(), after);
        ASSERT_GE(found, 0) << after;
        const int at = editor->FindText(found, editor->GetLength(), from);
        ASSERT_GE(at, 0) << from;
        editor->GotoPos(at);
        for (std::size_t i = 0; i < std::strlen(from); ++i)
            ASSERT_TRUE(PressKey(editor, WXK_RIGHT, wxMOD_SHIFT));
        ASSERT_EQ(editor->GetSelectedText(), from);
        TypeText(editor, to);
    }

    // Presses `key` with `modifiers` on `editor` (Ctrl+Z, Ctrl+Shift+Z),
    // a few times at most, until `reached` holds.
    static void PressUntil(CMyEditor* editor, int key, int modifiers, const std::function<bool()>& reached)
    {
        for (int i = 0; i < 5 && !reached(); ++i)
            PressKey(editor, key, modifiers, reached);
        ASSERT_TRUE(reached());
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
    constexpr std::size_t T = ElementAlignment::kTaken;
    struct Case
    {
        const char* what;
        std::vector<uint64_t> old, fresh;
        std::vector<std::size_t> known;
        std::vector<bool> taken;
        std::vector<std::size_t> expected;
    } cases[] = {
        {"nothing changed", {1, 2, 3}, {1, 2, 3}, {}, {}, {0, 1, 2}},
        {"first deleted", {1, 2, 3}, {2, 3}, {}, {}, {1, 2}},
        {"middle deleted", {1, 2, 3}, {1, 3}, {}, {}, {0, 2}},
        {"one inserted", {1, 2, 3}, {1, 9, 2, 3}, {}, {}, {0, N, 1, 2}},
        {"one inserted at the front", {1, 2, 3}, {9, 1, 2, 3}, {}, {}, {N, 0, 1, 2}},
        {"one changed in place", {1, 2, 3}, {1, 8, 3}, {}, {}, {0, 1, 2}},
        {"one deleted, one inserted elsewhere", {1, 2, 3, 4}, {1, 3, 4, 9}, {}, {}, {0, 2, 3, N}},
        {"one moved to the end", {1, 2, 3}, {2, 3, 1}, {}, {}, {1, 2, 0}},
        {"equal ones in between", {1, 5, 2, 5, 3}, {1, 2, 5, 3}, {}, {}, {0, 2, 3, 4}},
        {"everything new", {1, 2}, {7, 8, 9}, {}, {}, {0, 1, N}},
        {"all gone", {1, 2}, {}, {}, {}, {}},
        {"all new", {}, {1, 2}, {}, {}, {N, N}},
        // Elements that look alike: what is known of them tells them apart,
        // and without it the one at the same place is taken.
        {"alike, the first deleted", {5, 5, 5}, {5, 5}, {1, 2}, {}, {1, 2}},
        {"alike, the middle deleted", {5, 5, 5}, {5, 5}, {0, 2}, {}, {0, 2}},
        {"alike, nothing known", {5, 5, 5}, {5, 5}, {}, {}, {0, 1}},
        {"alike, one changed on either side", {5, 5, 9}, {7, 5, 8}, {}, {}, {0, 1, 2}},
        {"alike, one known elsewhere", {5, 5, 5}, {5, 5}, {T, N}, {true, false, false}, {N, 1}},
        {"a known one over a changed element", {1, 2, 3}, {1, 7, 3}, {0, 1, 2}, {}, {0, 1, 2}},
        {"known ones out of order", {1, 2, 3}, {3, 2, 1}, {2, N, 0}, {}, {2, 1, 0}},
        {"the rest between known ones", {1, 5, 2, 5, 3}, {1, 5, 9, 5, 3}, {0, N, 2, N, 4}, {}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ElementAlignment::Align(c.old, c.fresh, c.known, c.taken), c.expected) << c.what;
}

TEST(ElementAlignmentTest, KeepsToWhatIsKnownAndPairsAtLeastALongestCommonRun)
{
    // Small arrays of few keys, checked against plain rules: an old element
    // given once at most, what is known kept to, what is taken left alone,
    // and without anything known at least as many equal pairs as the
    // longest common subsequence holds.
    std::mt19937 random(53);
    for (int run = 0; run < 20000; ++run) {
        std::vector<uint64_t> old(random() % 9), fresh(random() % 9);
        for (uint64_t& key : old)
            key = random() % 3;
        for (uint64_t& key : fresh)
            key = random() % 3;
        const bool knowing = run % 2 == 1;
        std::vector<std::size_t> known;
        std::vector<bool> taken(old.size(), false);
        if (knowing) {
            known.assign(fresh.size(), ElementAlignment::kNone);
            std::vector<bool> given(old.size(), false);
            for (std::size_t j = 0; j < fresh.size(); ++j) {
                const std::size_t roll = random() % 4;
                if (roll == 0 && !old.empty()) {
                    const std::size_t i = random() % old.size();
                    if (!given[i])
                        known[j] = i, given[i] = true;
                } else if (roll == 1) {
                    known[j] = ElementAlignment::kTaken;
                }
            }
            for (std::size_t i = 0; i < old.size(); ++i)
                taken[i] = !given[i] && random() % 4 == 0;
        }
        const std::vector<std::size_t> from = ElementAlignment::Align(old, fresh, known, taken);
        ASSERT_EQ(from.size(), fresh.size());
        std::vector<bool> used(old.size(), false);
        std::size_t equal = 0;
        for (std::size_t j = 0; j < fresh.size(); ++j) {
            if (knowing && known[j] != ElementAlignment::kNone) {
                ASSERT_EQ(from[j], known[j] == ElementAlignment::kTaken ? ElementAlignment::kNone : known[j]);
            }
            if (from[j] == ElementAlignment::kNone)
                continue;
            ASSERT_LT(from[j], old.size());
            ASSERT_FALSE(used[from[j]]) << "run " << run;
            ASSERT_FALSE(taken[from[j]]) << "run " << run;
            used[from[j]] = true;
            equal += old[from[j]] == fresh[j] ? 1 : 0;
        }
        if (knowing)
            continue;
        std::vector<std::vector<std::size_t>> lcs(old.size() + 1, std::vector<std::size_t>(fresh.size() + 1, 0));
        for (std::size_t i = 1; i <= old.size(); ++i)
            for (std::size_t j = 1; j <= fresh.size(); ++j)
                lcs[i][j] = old[i - 1] == fresh[j - 1] ? lcs[i - 1][j - 1] + 1 : std::max(lcs[i - 1][j], lcs[i][j - 1]);
        EXPECT_GE(equal, lcs[old.size()][fresh.size()]) << "run " << run;
    }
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

// ---- look-alikes through several edits, Undo and Redo ----------------------

// Values that look alike in XML (dates within one second, not-a-numbers),
// and what the file holds after each test's edits, made by plistlib.
const char kMakeLookAlikes[] = R"(import datetime, plistlib, struct, sys
out = sys.argv[1]
def at(seconds): return datetime.datetime(2001, 1, 1) + datetime.timedelta(seconds=seconds)
def nan(bits): return struct.unpack('>d', bytes.fromhex(bits))[0]
def write(name, doc): open(out + '/' + name, 'wb').write(plistlib.dumps(doc, fmt=plistlib.FMT_BINARY, sort_keys=False))
UID = plistlib.UID
write('dates.bplist', [at(10.5), at(10.75), 'x'])
write('dates-edited.bplist', [at(11), at(10.75), 'y'])
write('outer.bplist', {'inner': open(out + '/dates.bplist', 'rb').read(), 'label': 'outer'})
write('moved-edited.bplist', [at(10.75), 'x', at(10.5)])
write('nans.bplist', [nan('7ff8000000000001'), nan('7ff8000000000002'), 'x'])
write('nans-edited.bplist', [nan('7ff8000000000002'), 'y'])
objects = ['$null', {'$class': UID(12), 'first': UID(2), 'last': UID(11)}, at(20.5), at(20.75),
           nan('7ff8000000000004'), nan('7ff8000000000005'), nan('fff8000000000006'), at(30.25), at(30.5),
           at(30.75), 2**63 + 5, 'x', {'$classname': 'Thing', '$classes': ['Thing', 'NSObject']}]
archive = {'$archiver': 'NSKeyedArchiver', '$top': {'root': UID(1)}, '$objects': objects, '$version': 100000}
write('archive.bplist', archive)
objects[2] = at(21)
objects[4] = 1.5
objects[11] = 'y'
del objects[7]
archive['$top'] = {'root2': UID(1)}
write('archive-edited.bplist', archive)
entry = {'gone': nan('7ff8000000000077'), 'when': at(40.5), 'name': 'x'}
write('entry.bplist', entry)
write('entry-original.bplist', entry)
write('entry-deleted.bplist', {'when': at(40.5), 'name': 'x'})
write('entry-typed.bplist', {'gone': nan('7ff8000000000077'), 'when': at(41), 'name': 'x'})
write('replace.bplist', [at(10.5), 'cut', at(20.5), at(10.75), 'cut', at(20.75), at(10.25)])
write('replace-edited.bplist', [at(10.5), at(21), at(10.75), at(21), at(10.25)])
)";

// 2001-01-01 in the fixture's time zone (UTC+1).
wxDateTime LocalNewYear2001(int seconds)
{
    return wxDateTime(1, wxDateTime::Jan, 2001, 1, 0, static_cast<wxDateTime::wxDateTime_t>(seconds));
}

TEST_F(KeptValuesTest, TwoListViewEditsLeaveTheLookAlikeBetweenThemItsOwnValue)
{
    ASSERT_TRUE(RunPython(kMakeLookAlikes, dir.Path()));
    const wxString path = dir.File("dates.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    ClickPageTab(frame->GetNotebook(), 1);
    ChangeDate(Child(0), LocalNewYear2001(11));
    ChangeText(Child(2), "y");
    ClickPageTab(frame->GetNotebook(), 0);
    SaveWithKeys(frame->GetEditor());
    ExpectSameDocument(dir.File("dates-edited.bplist"), path);
}

TEST_F(KeptValuesTest, ANestedEditorFollowsItsOwnElementsThroughListViewEdits)
{
    ASSERT_TRUE(RunPython(kMakeLookAlikes, dir.Path()));
    const wxString path = dir.File("outer.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    ClickPageTab(frame->GetNotebook(), 1);
    bool done = false;
    Dialogs().ExpectRunning("nested editor", [&](wxDialog* dialog) {
        auto* window = dynamic_cast<TavrelDialog*>(dialog);
        ASSERT_NE(window, nullptr);
        ClickPageTab(window->GetNotebook(), 1);
        tree = window->GetTreeList();
        ChangeDate(Child(0), LocalNewYear2001(11));
        ChangeText(Child(2), "y");
        ClickPageTab(window->GetNotebook(), 0);
        SaveWithKeys(window->GetEditor());
        EXPECT_TRUE(PressKey(window->GetEditor(), 'Q', wxMOD_CONTROL, [&] { return !window->IsModal(); }));
        done = true;
    });
    DoubleClickAt(RowPoint(Row("inner")), [&] { return done; });
    ASSERT_TRUE(done);
    tree = frame->GetTreeList();
    const std::string saved = SaveWithKeysAndRead(path);
    WriteFile(dir.File("inner.bplist"), DataOf(saved, "inner"));
    ExpectSameDocument(dir.File("dates-edited.bplist"), dir.File("inner.bplist"));
}

TEST_F(KeptValuesTest, ALineDeletedAndALaterEditInTheXmlViewLeaveEachLookAlikeItsOwnValue)
{
    ASSERT_TRUE(RunPython(kMakeLookAlikes, dir.Path()));
    const wxString path = dir.File("nans.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();
    DeleteLineOf(editor, "<real>nan</real>");
    Overtype(editor, "<string>", "x", "y");
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("nans-edited.bplist"), path);
}

TEST_F(KeptValuesTest, ALineMovedByCutAndPasteTakesItsValueAlong)
{
    ASSERT_TRUE(RunPython(kMakeLookAlikes, dir.Path()));
    const wxString path = dir.File("dates.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();
    GoToLineOf(editor, "<date>");
    ASSERT_TRUE(PressKey(editor, WXK_HOME));
    ASSERT_TRUE(PressKey(editor, WXK_DOWN, wxMOD_SHIFT));
    const std::string line = editor->GetSelectedText().utf8_string();
    ASSERT_TRUE(PressKey(editor, 'X', wxMOD_CONTROL, [&] { return editor->GetSelectedText().empty(); }));
    GoToLineOf(editor, "</array>");
    ASSERT_TRUE(PressKey(editor, 'V', wxMOD_CONTROL, [&] { return Contains(Text(), line + "</array>"); }));
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("moved-edited.bplist"), path);
}

TEST_F(KeptValuesTest, AKeyedArchiveEditedInBothViewsKeepsEveryObjectItsOwnValue)
{
    ASSERT_TRUE(RunPython(kMakeLookAlikes, dir.Path()));
    const wxString path = dir.File("archive.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    ClickPageTab(frame->GetNotebook(), 1);
    const wxTreeItemId objects = Row("$objects");
    tree->Expand(objects);
    ChangeDate(Child(2, objects), LocalNewYear2001(21));
    ChangeText(Child(4, objects), "1.5");
    ChangeText(Child(11, objects), "y");
    ClickPageTab(frame->GetNotebook(), 0);
    // Object 7, whose line reads as the two after it do, and a key renamed.
    CMyEditor* editor = frame->GetEditor();
    DeleteLineOf(editor, "<date>2001-01-01T00:00:30Z</date>");
    Overtype(editor, "<key>root", "</key>", "2</key>");
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("archive-edited.bplist"), path);
}

TEST_F(KeptValuesTest, UndoAndRedoAfterASaveBringBackTheValuesWithTheirText)
{
    ASSERT_TRUE(RunPython(kMakeLookAlikes, dir.Path()));
    const wxString path = dir.File("entry.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();
    const auto holdsEntry = [&] { return Contains(Text(), "<key>gone</key>") && Contains(Text(), "nan"); };
    const auto entryGone = [&] { return !Contains(Text(), "<key>gone</key>") && !Contains(Text(), "nan"); };
    DeleteLineOf(editor, "<key>gone</key>");
    DeleteLineOf(editor, "<real>nan</real>");
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("entry-deleted.bplist"), path);
    for (int round = 0; round < 2; ++round) {
        PressUntil(editor, 'Z', wxMOD_CONTROL, holdsEntry);
        SaveWithKeys(editor);
        ExpectSameDocument(dir.File("entry-original.bplist"), path);
        if (round == 0) {
            PressUntil(editor, 'Z', wxMOD_CONTROL | wxMOD_SHIFT, entryGone);
            SaveWithKeys(editor);
            ExpectSameDocument(dir.File("entry-deleted.bplist"), path);
        }
    }

    // A value the user typed is saved as written, and its own again once
    // Undo takes the typing back.
    Overtype(editor, "<date>", "40Z", "41Z");
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("entry-typed.bplist"), path);
    PressUntil(editor, 'Z', wxMOD_CONTROL, [&] { return Contains(Text(), "40Z"); });
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("entry-original.bplist"), path);
    PressUntil(editor, 'Z', wxMOD_CONTROL | wxMOD_SHIFT, [&] { return Contains(Text(), "41Z"); });
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("entry-typed.bplist"), path);
}

TEST_F(KeptValuesTest, ReplaceAllChangesWhatItTouchesAndLeavesTheLookAlikesBesideIt)
{
    ASSERT_TRUE(RunPython(kMakeLookAlikes, dir.Path()));
    const wxString path = dir.File("replace.bplist");
    ASSERT_TRUE(frame->OpenFile(path));
    CMyEditor* editor = frame->GetEditor();
    ASSERT_TRUE(PressKey(editor, 'H', wxMOD_CONTROL, [&] { return editor->FindDialog() != nullptr; }));
    wxFindReplaceDialog* dialog = editor->FindDialog();
    // The strings between the dates go, then the dates of one second change.
    FillFindDialog(dialog, "<string>cut</string>", kFindDown, "");
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_TRUE(PressFindButton(dialog, wxID_REPLACE_ALL, [&] { return !Contains(Text(), "cut"); }));
    FillFindDialog(dialog, "00:00:20Z", kFindDown, "00:00:21Z");
    Dialogs().ExpectMessage(wxID_OK);
    EXPECT_TRUE(PressFindButton(dialog, wxID_REPLACE_ALL, [&] { return !Contains(Text(), "20Z"); }));
    EXPECT_EQ(Dialogs().LastMessage(), "2 occurrence(s) replaced.");
    SaveWithKeys(editor);
    ExpectSameDocument(dir.File("replace-edited.bplist"), path);
}
