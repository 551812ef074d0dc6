// Our XML writer against the library's own, on a document read as the
// converter reads it: the same text line for line but where ours writes what
// the library's gets wrong (a date's year in four digits and its whole
// second, -0.0 with its sign, a carriage return as "&#13;"). And our reading
// of written text, which guards every XML file, against the library's.
#include "FuzzEntries.h"
#include "PlistLibrary.h"
#include "PlistTextCompare.h"
#include "PlistTreeCompare.h"
#include "PlistXmlCheck.h"
#include "XmlEncoding.h"
#include "XmlPlistWriter.h"

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
bool IsDateLine(const std::string& line)
{
    return line.find_first_not_of('\t') != std::string::npos &&
           line.compare(line.find_first_not_of('\t'), 5, "<date") == 0;
}

// True when a dictionary of the XML text holds a key more than once, which
// the library's reader keeps once.
bool RepeatsAKey(const char* text, std::size_t length)
{
    using Kind = PlistXmlCheck::Value::Kind;
    std::vector<std::set<std::string>> open;
    bool repeats = false;
    PlistXmlCheck::Check(text, length, [&](const PlistXmlCheck::Value& value) {
        if (value.kind == Kind::Dict || value.kind == Kind::Array)
            open.emplace_back();
        else if (value.kind == Kind::End)
            open.pop_back();
        else if (value.kind == Kind::Key && !open.back().insert(value.bytes).second)
            repeats = true;
    });
    return repeats;
}

std::string Escaped(const std::string& xml)
{
    std::string out;
    for (char c : xml)
        out += c == '\r' ? std::string("&#13;") : std::string(1, c);
    return out;
}
}

namespace FuzzEntries
{
void CompareXmlWriters(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return;
    const PlistLibrary::Document document = PlistLibrary::Read(reinterpret_cast<const char*>(data), size);
    if (!document)
        return;
    const XmlPlistWriter::Output ours = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::Editor);
    Check(ours.Ok(), "the editor's text holds every document");
    std::istringstream oursLines(ours.text);
    std::istringstream theirsLines(Escaped(PlistTreeCompare::XmlOf(document.Root())));
    std::string mine, theirs;
    for (;;) {
        const bool more = static_cast<bool>(std::getline(oursLines, mine));
        Check(more == static_cast<bool>(std::getline(theirsLines, theirs)), "both writers write as many lines");
        if (!more)
            break;
        if (mine == theirs || (IsDateLine(mine) && IsDateLine(theirs)))
            continue;
        const std::size_t at = mine.find("<real>-0.0</real>");
        Check(at != std::string::npos && theirs == mine.substr(0, at) + "<real>0.0</real>",
              "our XML differs from the library's only where the library's is wrong");
    }

    // A file holds what the text shows, or is refused with a reason.
    const XmlPlistWriter::Output file = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::File);
    Check(file.Ok() != !file.why.empty(), "a refused file says why");
    Check(!file.Ok() || file.text == ours.text, "a file holds the editor's text");
}
}

namespace FuzzEntries
{
void CompareXmlReadings(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return;
    const char* text = reinterpret_cast<const char*>(data);
    const PlistLibrary::Document document = PlistLibrary::Read(text, size);
    if (!document)
        return;
    // UTF-8 text the library reads as written, a repeated key aside: our
    // reading of it holds what the library read.
    if (!PlistLibrary::IsBinary(text, size) && XmlEncoding::ToUtf8(text, size).same && !RepeatsAKey(text, size))
        Check(PlistTextCompare::SameDocument(document.Root(), text, size, document.zeroInKeys),
              "our reading of XML text holds what the library reads of it");
    // What our reading lets through as the document, the library reads as
    // the document.
    const XmlPlistWriter::Output file = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::File);
    if (!file.Ok())
        return;
    const PlistLibrary::Document back = PlistLibrary::Read(file.text.data(), file.text.size());
    Check(back && PlistTreeCompare::SameTree(document.Root(), back.Root(), PlistTreeCompare::kXmlLikeness),
          "the library reads a written XML file as the document it was written from");
}
}
