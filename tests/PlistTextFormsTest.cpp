// Property-list text as other readers write and read it: documents made by
// Python's plistlib (a strict, independent reader and writer) go through
// `tavrel -x` and `tavrel -b` and back, and what comes out is read by
// plistlib again, in the test machine's locale and in a comma-decimal one.
// Encodings XML allows, UIDs, old dates, the sign of zero and characters
// the XML form cannot hold.
#include "PlistFixtures.h"
#include "Plistlib.h"
#include "TestSupport.h"

#include <wx/filename.h>

#include <string>
#include <vector>

using namespace TestSupport;

namespace
{
// Writes the inputs. Binary ones come from plistlib, which writes UIDs,
// fractions of a second and text the XML form cannot hold.
const char kMakeInputs[] = R"(import datetime, plistlib, sys
out = sys.argv[1]
def save(name, value, fmt=plistlib.FMT_BINARY):
    open(out + '/' + name, 'wb').write(plistlib.dumps(value, fmt=fmt, sort_keys=False))
UID = plistlib.UID
save('archive.bplist', {'$version': 100000, '$archiver': 'NSKeyedArchiver',
     '$top': {'root': UID(1)},
     '$objects': ['$null', {'NS.keys': [UID(2)], 'NS.objects': [UID(3)], '$class': UID(4)},
                  'key', 'value', {'$classname': 'NSDictionary', '$classes': ['NSDictionary', 'NSObject']}]})
save('dates.bplist', [datetime.datetime(1, 1, 1), datetime.datetime(999, 6, 1, 12, 0, 0),
     datetime.datetime(1969, 12, 31, 23, 59, 59, 250000), datetime.datetime(1900, 1, 1, 0, 0, 0, 500000),
     datetime.datetime(2021, 3, 4, 5, 6, 7, 250000), datetime.datetime(9999, 12, 31, 23, 59, 59)])
save('reals.bplist', [1.5, -2.25e3, -0.0, 0.0, 0.1, 1e300])
save('escape.bplist', {'reset': '\x1b[0m', 'k\x01': 1})
save('not-a-character.bplist', ['\ufffe'])
text = '<?xml version="1.0" encoding="%s"?>\n<plist version="1.0"><dict><key>name</key><string>Ren\u00e9 \u00e0 \u00a3</string>' \
       '<key>real</key><real>1.5</real></dict></plist>\n'
open(out + '/utf8-bom.plist', 'wb').write(b'\xef\xbb\xbf' + (text % 'UTF-8').encode('utf-8'))
open(out + '/utf16le.plist', 'wb').write(b'\xff\xfe' + (text % 'UTF-16').encode('utf-16-le'))
open(out + '/utf16be.plist', 'wb').write(b'\xfe\xff' + (text % 'UTF-16').encode('utf-16-be'))
many = '<?xml version="1.0" encoding="%s"?>\n<plist version="1.0"><array>' + '<string>a</string>' * 5000 + \
       '</array></plist>\n'
open(out + '/utf16le-5000.plist', 'wb').write(b'\xff\xfe' + (many % 'UTF-16').encode('utf-16-le'))
open(out + '/utf32be-5000.plist', 'wb').write(b'\x00\x00\xfe\xff' + (many % 'UTF-32').encode('utf-32-be'))
open(out + '/utf8-5000.plist', 'w').write(many % 'UTF-8') # plistlib reads no UTF-32: its twin
open(out + '/latin1.plist', 'wb').write((text % 'ISO-8859-1').encode('latin-1'))
open(out + '/cp1252.plist', 'wb').write((text % 'windows-1252').encode('cp1252'))
open(out + '/unknown.plist', 'wb').write((text % 'x-no-such-encoding').encode('latin-1'))
open(out + '/reals.plist', 'w').write('<plist version="1.0"><array><real>1.5</real><real>-2.25e3</real>'
                                      '<real>-0.0</real></array></plist>')
open(out + '/forms.plist', 'w').write('<plist version="1.0"><dict><key/><string>empty key</string>'
    '<key>data</key><data>aGVs<!-- a comment -->bG8=</data>'
    '<key>date</key><date>2020-01-02<!-- another -->T03:04:05Z</date></dict></plist>')
)";

class PlistTextForms : public GuiTest
{
protected:
    void SetUp() override { ASSERT_TRUE(RunPython(kMakeInputs, dir.Path())); }

    // Converts `input` to `output` with `option` in the environment `env`.
    int Convert(const wxString& env, const char* option, const wxString& input, const wxString& output,
                std::string* err = nullptr)
    {
        return TestSupport::Run("env -u DISPLAY -u WAYLAND_DISPLAY " + env + " '" + ProgramPath() + "' " +
                                    option + " '" + dir.File(input) + "' '" + dir.File(output) + "'",
                                err);
    }

    // A locale whose decimal mark is a comma, built for this test; empty
    // when the machine cannot build one.
    wxString CommaLocale()
    {
        const wxString folder = dir.File("locales");
        if (TestSupport::Run("mkdir -p '" + folder + "' && localedef -i de_DE -f UTF-8 '" + folder + "/de_DE.UTF-8'") != 0)
            return wxString();
        return "LOCPATH='" + folder + "' LC_ALL=de_DE.UTF-8";
    }

    TempDir dir;
};
}

TEST_F(PlistTextForms, EveryDocumentGoesBothWaysAsPlistlibReadsIt)
{
    const char* inputs[] = {"archive.bplist", "dates.bplist", "reals.bplist", "escape.bplist",
                            "utf8-bom.plist", "utf16le.plist", "utf16be.plist", "utf16le-5000.plist",
                            "utf32be-5000.plist", "latin1.plist",
                            "cp1252.plist", "reals.plist", "forms.plist"};
    std::vector<wxString> environments = {""};
    const wxString comma = CommaLocale();
    if (comma.empty())
        std::printf("No de_DE.UTF-8 locale could be built (localedef or the locale sources are missing): "
                    "the comma-decimal run is left out.\n");
    else
        environments.push_back(comma);
    for (const wxString& env : environments) {
        SCOPED_TRACE(env.empty() ? "the test machine's locale" : env.utf8_string());
        std::vector<PlistPair> pairs;
        for (const char* input : inputs) {
            SCOPED_TRACE(input);
            const std::string name(input);
            // Text XML cannot hold stays in the binary form only.
            const bool xmlCannot = name == "escape.bplist";
            std::string err;
            EXPECT_EQ(Convert(env, "-x", name, name + ".x", &err), xmlCannot ? 255 : 0) << err;
            EXPECT_EQ(Convert(env, "-b", name, name + ".b", &err), 0) << err;
            // Binary to binary keeps every value; through the XML form a date
            // keeps its whole second, and an XML file shows a UID as the
            // dictionary that stands for it.
            const wxString expected = dir.File(name.rfind("utf32", 0) == 0 ? "utf8-5000.plist" : input);
            pairs.push_back({expected, dir.File(name + ".b"), Survives::All});
            if (xmlCannot)
                continue;
            EXPECT_EQ(Convert(env, "-b", name + ".x", name + ".xb", &err), 0) << err;
            EXPECT_EQ(Convert(env, "-x", name + ".b", name + ".bx", &err), 0) << err;
            pairs.push_back({expected, dir.File(name + ".x"), Survives::AsXmlFile});
            pairs.push_back({expected, dir.File(name + ".xb"), Survives::ThroughXml});
            pairs.push_back({expected, dir.File(name + ".bx"), Survives::AsXmlFile});
        }
        const std::vector<std::string> verdicts = PlistlibCompare(pairs);
        ASSERT_EQ(verdicts.size(), pairs.size());
        for (std::size_t i = 0; i < pairs.size(); ++i)
            EXPECT_EQ(verdicts[i], "SAME") << pairs[i].actual.utf8_string();

        // What the XML form spells: four-digit years, the sign of zero,
        // numbers with a point, a date's whole second, UTF-8 declared.
        const std::string dates = ReadFile(dir.File("dates.bplist.x"));
        for (const char* date : {"<date>0001-01-01T00:00:00Z</date>", "<date>0999-06-01T12:00:00Z</date>",
                                 "<date>1969-12-31T23:59:59Z</date>", "<date>1900-01-01T00:00:00Z</date>"})
            EXPECT_NE(dates.find(date), std::string::npos) << date << " in\n" << dates;
        const std::string reals = ReadFile(dir.File("reals.plist.x"));
        EXPECT_NE(reals.find("<real>1.5</real>\n\t<real>-2250</real>\n\t<real>-0.0</real>"), std::string::npos)
            << reals;
        const std::string latin = ReadFile(dir.File("latin1.plist.x"));
        EXPECT_EQ(latin.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>", 0), 0u) << latin;
        EXPECT_NE(latin.find("Ren\xC3\xA9 \xC3\xA0 \xC2\xA3"), std::string::npos) << latin;
    }
}

TEST_F(PlistTextForms, WhatTheXmlFormCannotHoldIsRefusedWithWhereAndWhy)
{
    const struct
    {
        const char* input;
        const char* option;
        const char* why;
    } cases[] = {
        {"escape.bplist", "-x", "At \"reset\": the string holds U+001B, a control character, which the XML form "
                                "cannot hold.\n"},
        {"not-a-character.bplist", "-x", "At item 1: the string holds U+FFFE, which is no character, and the XML "
                                         "form cannot hold it.\n"},
        {"unknown.plist", "-b", "Line 1: the encoding \"x-no-such-encoding\" the declaration names, which this "
                                "program cannot convert.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const wxString out = dir.File("out");
        std::string err;
        EXPECT_EQ(Convert("", c.option, c.input, "out", &err), 255);
        EXPECT_EQ(err, "Can't save file, invalid plist:" + out.utf8_string() + "\n" + c.why);
        EXPECT_FALSE(wxFileName::Exists(out));
    }
}
