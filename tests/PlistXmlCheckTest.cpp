// The check of XML property-list text before the property-list library reads
// it, against Python's plistlib (a strict reader) and the library itself:
// what passes, the library reads as plistlib does (or as written, where
// plistlib is stricter than the text's meaning); what is refused, the library
// would read as something else.
#include "PlistXmlCheck.h"
#include "ShownBytes.h"
#include "XmlEncoding.h"
#include "TestSupport.h"

#include <plist/plist.h>

#include <wx/base64.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace TestSupport;

namespace
{
// How a text stands with the library and plistlib.
enum class Verdict
{
    Same,    // passes; plistlib reads what the library reads
    LibOnly, // passes; the library reads it as written, plistlib refuses the form
    Differs, // refused; the library reads something else than plistlib (or than written)
    Strict,  // refused although both read the same: a form no writer makes
    Invalid, // refused; the library cannot read it either
};

struct Case
{
    std::string text; // inside <plist>...</plist> unless it holds "<plist" or "<?"
    Verdict verdict;
    const char* why = ""; // refused: a part of the reason
};

std::string Document(const std::string& text)
{
    if (text.find("<plist") != std::string::npos || text.compare(0, 2, "<?") == 0)
        return text;
    return "<plist version=\"1.0\">" + text + "</plist>";
}

// The library's reading as binary bytes (it writes back exactly what it
// read), "-" when it reads nothing. The text goes to it as the program sends
// it: line ends as XML reads them, and the check's edits made.
std::string LibraryReading(const std::string& xml)
{
    std::string normalised = xml;
    PlistXmlCheck::Edits edits;
    PlistXmlCheck::Check(xml.data(), xml.size(), nullptr, &edits);
    PlistXmlCheck::ForLibrary(xml.data(), xml.size(), edits, normalised);
    if (normalised.empty())
        normalised = xml;
    plist_t tree = nullptr;
    plist_from_xml(normalised.data(), static_cast<uint32_t>(normalised.size()), &tree);
    if (!tree)
        return "-";
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(tree, &bytes, &length);
    plist_free(tree);
    const std::string binary(bytes, length);
    plist_to_bin_free(bytes);
    return wxBase64Encode(binary.data(), binary.size()).utf8_string();
}

// For each document: SAME (plistlib reads it as the library does), DIFF
// (other values), PYERR (plistlib refuses it) or LIBNULL (the library
// reads nothing).
std::vector<std::string> CompareWithPlistlib(const std::vector<std::string>& documents)
{
    TempDir dir;
    const wxString script = dir.File("compare.py");
    WriteFile(script, R"(import base64, math, plistlib, sys
def same(a, b):
    if type(a) is not type(b): return False
    if isinstance(a, float): return a == b or (math.isnan(a) and math.isnan(b))
    if isinstance(a, dict): return list(a) == list(b) and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list): return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    return a == b
for line in sys.stdin:
    xml, lib = line.split()
    if lib == '-':
        print('LIBNULL'); continue
    try:
        library = plistlib.loads(base64.b64decode(lib))
    except Exception:
        print('DIFF'); continue  # not even text: the library read other bytes
    try:
        strict = plistlib.loads(base64.b64decode(xml), fmt=plistlib.FMT_XML)
    except Exception:
        print('PYERR'); continue
    print('SAME' if same(strict, library) else 'DIFF')
)");
    std::string input;
    for (const std::string& doc : documents)
        input += wxBase64Encode(doc.data(), doc.size()).utf8_string() + " " + LibraryReading(doc) + "\n";
    WriteFile(dir.File("in.txt"), input);
    const wxString out = dir.File("out.txt");
    EXPECT_EQ(Run("python3 '" + script + "' < '" + dir.File("in.txt") + "' > '" + out + "'"), 0);
    std::vector<std::string> verdicts;
    std::istringstream lines(ReadFile(out));
    for (std::string line; std::getline(lines, line);)
        verdicts.push_back(line);
    return verdicts;
}

const char* Name(Verdict v)
{
    switch (v) {
    case Verdict::Same:
        return "Same";
    case Verdict::LibOnly:
        return "LibOnly";
    case Verdict::Differs:
        return "Differs";
    case Verdict::Strict:
        return "Strict";
    default:
        return "Invalid";
    }
}
}

TEST(PlistXmlCheckTest, PassesWhatTheLibraryReadsAsWrittenAndRefusesTheRest)
{
    using V = Verdict;
    const std::vector<Case> cases = {
        // Integers: decimal, signed, 0x; nothing cut off, nothing past range.
        {"<integer>12</integer>", V::Same},
        {"<integer>-12</integer>", V::Same},
        {"<integer>+12</integer>", V::Same},
        {"<integer> 12\n</integer>", V::Same},
        {"<integer>0x1F</integer>", V::Same},
        {"<integer>00</integer>", V::Same},
        {"<integer>18446744073709551615</integer>", V::Same},
        {"<integer>-9223372036854775808</integer>", V::Same},
        {"<integer><![CDATA[12]]></integer>", V::Same},
        {"<integer>1<!-- c -->2</integer>", V::Same},
        {"<integer>-0x10</integer>", V::LibOnly},
        {"<integer>12abc</integer>", V::Differs, "not an integer"},
        {"<integer>1e3</integer>", V::Differs, "not an integer"},
        {"<integer>010</integer>", V::Differs, "octal"},
        {"<integer>99999999999999999999</integer>", V::Differs, "out of the range"},
        {"<integer>18446744073709551616</integer>", V::Differs, "out of the range"},
        {"<integer>-9223372036854775809</integer>", V::Differs, "out of the range"},
        {"<integer>1_000</integer>", V::Differs, "not an integer"},
        {"<integer>&#49;2</integer>", V::Differs, "reference inside <integer>"},
        {"<integer></integer>", V::Differs, "empty <integer>"},
        {"<integer>--5</integer>", V::Differs, "not an integer"},
        // Reals: what the library writes (17 digits, exponents, nan,
        // +infinity) and what people type.
        {"<real>3.14</real>", V::Same},
        {"<real>-.5</real>", V::Same},
        {"<real>5.</real>", V::Same},
        {"<real>1.0000000000000001e+300</real>", V::Same},
        {"<real>4.9406564584124654e-324</real>", V::Same},
        {"<real>+infinity</real>", V::Same},
        {"<real>-infinity</real>", V::Same},
        {"<real>nan</real>", V::Same},
        {"<real>3,14</real>", V::Differs, "not a real number"},
        {"<real>1.5abc</real>", V::Differs, "not a real number"},
        {"<real>0x10</real>", V::Differs, "not a real number"},
        {"<real></real>", V::Differs, "empty <real>"},
        {"<real>1e400</real>", V::Strict, "out of the range"},
        // Dates: the library's own form (years below 1000 unpadded) and the
        // shorter ones it reads whole.
        {"<date>2020-01-02T03:04:05Z</date>", V::Same},
        {"<date>2020-02-29T23:59:59Z</date>", V::Same},
        {"<date>1900-01-01T00:00:00Z</date>", V::Same},
        {"<date>0001-01-01T00:00:00Z</date>", V::Same},
        {"<date>9999-12-31T23:59:59Z</date>", V::Same},
        {"<date>2020-01-02T03:04Z</date>", V::Same},
        {"<date>2020-01-02Z</date>", V::Same},
        {"<date>999-01-01T00:00:00Z</date>", V::LibOnly},
        {"<date>\n  2020-01-02T03:04:05Z\n</date>", V::LibOnly},
        // The library reads 31 bytes after the leading white space.
        {"<date>2020-01-02T03:04:05Z           </date>", V::Same},
        {"<date>2020-01-02Z                    </date>", V::Same},
        {"<date>\n\t\t\t\t\t\t\t\t\t\t\t\t2020-01-02T03:04:05Z\n</date>", V::LibOnly},
        {"<date>2020-01-02T03:04:05Z            </date>", V::Differs, "white space after the date"},
        {"<date>2020-01-02Z\n                    </date>", V::Differs, "white space after the date"},
        {"<date>2020-13-45T99:00:00Z</date>", V::Differs, "no such day"},
        {"<date>2021-02-29T00:00:00Z</date>", V::Differs, "no such day"},
        {"<date>2020-01-02T24:00:00Z</date>", V::Differs, "no such day"},
        {"<date>2020-01-02T03:04:05.5Z</date>", V::Differs, "not a date"},
        {"<date>2020-01-02T03:04:05+01:00</date>", V::Differs, "not a date"},
        {"<date>2020-01-02 03:04:05Z</date>", V::Differs, "not a date"},
        {"<date>10000-01-01T00:00:00Z</date>", V::Differs, "not a date"},
        {"<date>2020-01Z</date>", V::Differs, "not a date"},
        {"<date>2020-01-02T03:04:05Zjunk</date>", V::Strict, "not a date"},
        // A comment inside goes: the library would read the text before it.
        {"<date>2020-01-02<!-- c -->T03:04:05Z</date>", V::Same},
        // Data: Base64 in lines with white space; nothing stray.
        {"<data>AAEC</data>", V::Same},
        {"<data>\n\taGVs\n\tbA==\n</data>", V::Same},
        {"<data>aGVsbG8=</data>", V::Same},
        {"<data></data>", V::Same},
        {"<data>\n<![CDATA[aGVsbA==]]>\n</data>", V::Same},
        {"<data>AAEC@GVsbG8=</data>", V::Differs, "not Base64"},
        {"<data>aGVsbG8</data>", V::Differs, "not Base64"},
        {"<data>aGVsbA==aGVs</data>", V::Differs, "not Base64"},
        {"<data>aGVs<![CDATA[bA==]]></data>", V::Differs, "several pieces"},
        {"<data>\n\taGVs<!-- c -->\n\tbA==<!-- d -->\n</data>", V::Same},
        {"<data>aGVs<!-- c --><![CDATA[bA==]]></data>", V::Differs, "several pieces"},
        {"<data>aGVsbA====</data>", V::Strict, "not Base64"},
        // Booleans.
        {"<array><true/><false></false><true> </true></array>", V::Same},
        {"<true>x</true>", V::Strict, "<true> holds text"},
        // Keys and values in their places, nothing after the document.
        {"<dict><key>a</key><string>x</string><!-- c --><key>b</key><dict/></dict>", V::Same},
        {"<dict><key>a</key><string>x</string><key>a</key><string>y</string></dict>", V::Same},
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE plist SYSTEM \"x\">\n<plist><array/></plist>\n<!-- end -->\n", V::Same},
        // A document type's internal subset ends where XML ends it: its
        // comments, processing instructions and quoted literals may hold
        // "]" and ">" (the library ends it at the first "]>", which it is
        // no longer handed).
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [ <!-- ] --> ]><plist><true/></plist>", V::Same},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [ <!-- > ] --> <!ATTLIST plist version CDATA \"1.0\"> ]>"
         "<plist><true/></plist>", V::Same},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist SYSTEM \"a]>[\" [ <!-- ]> --> <?pi ]> ?> %pe;\n"
         "<!ATTLIST plist version CDATA \"]>\" > ] >\n<plist><string>]&gt;</string></plist>", V::Same},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [ <!-- [ --> ]><plist><true/></plist>", V::Same},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [ junk ]><plist><true/></plist>", V::Differs,
         "Line 1: \"junk\", text in the internal subset of <!DOCTYPE>"},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [ <!-- ]> --> <plist><true/></plist>", V::Invalid,
         "a declaration that never ends"},
        {"<dict><key>a</key></dict>", V::Differs, "a key without a value"},
        {"<dict><key>a</key><string>x</string><key>b</key></dict>", V::Differs, "a key without a value"},
        {"<array><key>a</key><string>x</string></array>", V::Differs, "a key inside an array"},
        {"<key>a</key>", V::Differs, "a key outside a dictionary"},
        {"<true/><false/>", V::Differs, "a second value"},
        {"<plist><string>a</string></plist>typed", V::Differs, "after the end of the document"},
        {"<plist><string>a</string></plist><string>b</string>", V::Differs, "after the end of the first"},
        {"<dict><key>a</key><key>b</key><true/></dict>", V::Invalid, "a key without a value"},
        {"<dict><true/></dict>", V::Invalid, "a value without a key"},
        {"<array>junk</array>", V::Invalid, "text between the entries"},
        {"<array><uid>1</uid></array>", V::Invalid, "no element of a property list"},
        {"<dict><key/><true/><key >a</key><false/></dict>", V::Same}, // the library reads <key></key>
        {"<string>a</integer>", V::Invalid, "does not close <string>"},
        {"<plist></plist>", V::Invalid, "without a value"},
        // Strings and keys: references, CDATA, comments; line ends as XML reads them.
        {"<string>a&amp;b&lt;&#233;&#x1F600;</string>", V::Same},
        {"<string>a<![CDATA[<&>]]><!-- c -->b</string>", V::Same},
        {"<string>line&#13;\nnext\r\nlast\rend</string>", V::Same},
        {"<dict><key>k&#13;\r\n</key><true/></dict>", V::Same},
        // Zero-padded references, which the library gave up on past 7
        // digits: handed to it without the zeros.
        {"<string>&#x0001F600;&#x0000041;&#00000065;&#x000000000000000000000042;</string>", V::Same},
        {"<dict><key>&#x0000041;</key><string>&#0000065;</string></dict>", V::Same},
        {"<string>&#x00110000;</string>", V::Invalid, "past the last character of Unicode"},
        {"<string>&#xD800;</string>", V::Differs, "half of a UTF-16 pair"},
        {"<string>&#0;</string>", V::Invalid, "zero character"},
        {"<string>&nbsp;</string>", V::Invalid, "entity"},
        {"<string>a<?pi?>b</string>", V::Invalid, "processing instruction inside <string>"},
    };
    std::vector<std::string> documents;
    for (const Case& c : cases)
        documents.push_back(Document(c.text));
    const std::vector<std::string> plistlib = CompareWithPlistlib(documents);
    ASSERT_EQ(plistlib.size(), cases.size()) << "python3 did not read every document";

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.text + " (" + Name(c.verdict) + ")");
        const PlistXmlCheck::Problem problem = PlistXmlCheck::Check(documents[i].data(), documents[i].size());
        const bool passes = c.verdict == Verdict::Same || c.verdict == Verdict::LibOnly;
        EXPECT_EQ(!problem.Found(), passes) << PlistXmlCheck::Describe(problem);
        if (!passes) {
            EXPECT_NE(PlistXmlCheck::Describe(problem).find(c.why), std::string::npos)
                << PlistXmlCheck::Describe(problem);
        }
        const char* expected = "";
        switch (c.verdict) {
        case Verdict::Same:
        case Verdict::Strict:
            expected = "SAME";
            break;
        case Verdict::LibOnly:
            expected = "PYERR";
            break;
        case Verdict::Invalid:
            expected = "LIBNULL";
            break;
        case Verdict::Differs:
            EXPECT_TRUE(plistlib[i] == "DIFF" || plistlib[i] == "PYERR") << plistlib[i];
            continue;
        }
        EXPECT_EQ(plistlib[i], expected);
    }
}

TEST(PlistXmlCheckTest, SaysWhereAndWhat)
{
    const std::string xml = "<?xml version=\"1.0\"?>\n<plist>\n<dict>\n\t<key>pi</key>\n"
                            "\t<real>3,14</real>\n</dict>\n</plist>\n";
    EXPECT_EQ(PlistXmlCheck::Describe(PlistXmlCheck::Check(xml.data(), xml.size())),
              "Line 5: \"3,14\", not a real number: digits with a point and an exponent or none, like "
              "3.14 or -1e-5.");
    // A key without a value is shown where it stands; CR LF and a lone CR
    // end lines as LF does.
    const std::string key = "<plist>\r\n<dict>\r<key>lost</key>\n</dict>\n</plist>";
    EXPECT_EQ(PlistXmlCheck::Describe(PlistXmlCheck::Check(key.data(), key.size())),
              "Line 3: \"<key>lost</key>\", a key without a value.");
    // Long texts are cut, control characters shown.
    const std::string data = "<plist><data>" + std::string(60, 'A') + "\x01</data></plist>";
    EXPECT_EQ(PlistXmlCheck::Check(data.data(), data.size()).text, "\"" + std::string(40, 'A') + "...\"");
    // A cut falls between characters: a cut one leaves no UTF-8, and the
    // message would show nothing at all.
    std::string euros;
    for (int i = 0; i < 20; ++i)
        euros += "\xE2\x82\xAC";
    const std::string real = "<plist><real>" + euros + "</real></plist>";
    const std::string shown = PlistXmlCheck::Check(real.data(), real.size()).text;
    EXPECT_EQ(XmlEncoding::FirstNonUtf8(shown.data(), shown.size()), shown.size()) << shown;
    EXPECT_EQ(shown, "\"" + euros.substr(0, 42) + "...\"");
    const std::string stray = "<plist><array>\x0b</array></plist>";
    EXPECT_EQ(PlistXmlCheck::Check(stray.data(), stray.size()).text, "\"\\x0B\"");
    // A zero byte inside the document; after its end it is padding.
    const std::string zero("<plist><string>a\0b</string></plist>", 36);
    EXPECT_EQ(PlistXmlCheck::Check(zero.data(), zero.size()).why, "a zero byte, which XML cannot hold");
    const std::string padded("<plist><true/></plist>\n\0\0", 25);
    EXPECT_FALSE(PlistXmlCheck::Check(padded.data(), padded.size()).Found());
}

TEST(ShownBytes, ControlCharactersAndBytesThatAreNoUtf8BecomeEscapes)
{
    // A terminal acts on C0, DEL and C1; a message shows them as escapes, and
    // a byte that is no UTF-8 as \xE9, or as \351 in a file name.
    struct Case
    {
        std::string text;
        const char* hex;
        const char* octal;
    } cases[] = {
        {"K\xC3\xA4se \xE2\x82\xAC \xC2\xA0!", "K\xC3\xA4se \xE2\x82\xAC \xC2\xA0!", "K\xC3\xA4se \xE2\x82\xAC \xC2\xA0!"},
        {"\x1B]0;x\x07\x1B[2J", "\\x1B]0;x\\x07\\x1B[2J", "\\x1B]0;x\\x07\\x1B[2J"},
        {"a\x7F\xC2\x9B\xC2\x80", "a\\x7F\\u009B\\u0080", "a\\x7F\\u009B\\u0080"},
        {"caf\xE9 \x9B\xC2", "caf\\xE9 \\x9B\\xC2", "caf\\351 \\233\\302"},
        {std::string("a\0b\n", 4), "a\\x00b\\x0A", "a\\x00b\\x0A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(ShownBytes::Escaped(c.text), c.hex);
        ShownBytes::Style name;
        name.octal = true;
        EXPECT_EQ(ShownBytes::Escaped(c.text, name), c.octal);
    }
    // A value quoted on one line; a whole message keeps its line ends.
    EXPECT_EQ(PlistXmlCheck::Quoted("a\r\nb\t\xC2\x9B"), "\"a  b \\u009B\"");
    EXPECT_EQ(ShownBytes::Message("Line 1:\n\t\"a\"\r\x1B"), "Line 1:\n\t\"a\"\\x0D\\x1B");
}

TEST(PlistXmlCheckTest, ReadsValuesAsTheyAreWritten)
{
    const std::string xml = "<plist><dict><key>a&amp;b</key><array><integer>-0x10</integer>"
                            "<integer>18446744073709551615</integer><real>-2.5e3</real>"
                            "<date>2001-01-02T00:00:01Z</date><data>aGVsbA==</data><false/>"
                            "<string>x\r\ny</string></array></dict></plist>";
    std::ostringstream read;
    using K = PlistXmlCheck::Value::Kind;
    const PlistXmlCheck::Problem problem = PlistXmlCheck::Check(xml.data(), xml.size(), [&read](const auto& v) {
        switch (v.kind) {
        case K::Dict:
            read << "{ ";
            break;
        case K::Array:
            read << "[ ";
            break;
        case K::End:
            read << "} ";
            break;
        case K::Key:
        case K::String:
        case K::Data:
            read << '"' << v.bytes << "\" ";
            break;
        case K::Integer:
            read << (v.negative ? "-" : "") << (v.negative ? ~v.integer + 1 : v.integer) << " ";
            break;
        case K::Real:
        case K::Date:
            read << v.number << " ";
            break;
        case K::Boolean:
            read << (v.boolean ? "true " : "false ");
            break;
        }
    });
    EXPECT_FALSE(problem.Found()) << PlistXmlCheck::Describe(problem);
    EXPECT_EQ(read.str(), "{ \"a&b\" [ -16 18446744073709551615 -2500 86401 \"hell\" false \"x\ny\" } } ");
}

TEST(PlistXmlCheckTest, LineEndsAreNormalisedAsXmlReadsThem)
{
    std::string out;
    const std::string plain = "a\nb";
    EXPECT_FALSE(PlistXmlCheck::NormaliseLineEnds(plain.data(), plain.size(), out));
    const std::string mixed = "a\r\nb\rc\r\r\nd\r";
    ASSERT_TRUE(PlistXmlCheck::NormaliseLineEnds(mixed.data(), mixed.size(), out));
    EXPECT_EQ(out, "a\nb\nc\n\nd\n");
}
