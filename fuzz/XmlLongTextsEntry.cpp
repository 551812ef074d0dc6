// The List View's reading of XML text with its long texts kept out of the
// toolkit's parser, against the parser reading every text itself. Setting
// every text aside, however short, must change nothing: the same texts are
// refused, and a document read gives the same saved text.
#include "FuzzEntries.h"
#include "XmlLoad.h"

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include <string>

namespace
{
std::string Saved(wxXmlDocument& doc)
{
    wxMemoryOutputStream out;
    doc.SetFileEncoding("UTF-8");
    FuzzEntries::Check(doc.Save(out, 2), "a document read can be written");
    std::string text(out.GetSize(), '\0');
    out.CopyTo(text.data(), text.size());
    return text;
}
}

namespace FuzzEntries
{
void XmlLongTexts(const std::uint8_t* data, std::size_t size)
{
    const wxLogNull quiet;
    const auto* text = reinterpret_cast<const char*>(data);
    wxXmlDocument setAside, parsed;
    const XmlLoadResult a = LoadXmlText(setAside, text, size, 1);
    const XmlLoadResult b = LoadXmlText(parsed, text, size, 0);
    Check(a == b, "setting texts aside changes whether a text is read");
    if (a == XmlLoadResult::Loaded)
        Check(Saved(setAside) == Saved(parsed), "setting texts aside changes the document");
}
}
