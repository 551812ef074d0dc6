#pragma once
// Reading values out of saved property lists in the window tests: Base64 of
// data values, the bytes of a data value in XML text, and the XML text of
// property-list bytes.
#include "Base64.h"
#include "CPlistXml.h"

#include <wx/buffer.h>

#include <regex>
#include <string>

namespace TestSupport
{
inline std::string Base64(const std::string& bytes)
{
    std::string text(Base64Encode(nullptr, 0, bytes.data(), bytes.size()), '\0');
    Base64Encode(text.data(), text.size(), bytes.data(), bytes.size());
    return text;
}

// The bytes of the data value under `key` in the XML text `xml`.
inline std::string DataOf(const std::string& xml, const std::string& key)
{
    std::smatch match;
    if (!std::regex_search(xml, match, std::regex("<key>" + key + "</key>\\s*<data>([^<]*)</data>")))
        return "(no data " + key + ")";
    const std::string text = match[1];
    const wxMemoryBuffer bytes =
        Base64DecodeToBuffer(text.data(), text.size(), BASE64_DECODE_RELAXED);
    return std::string(static_cast<const char*>(bytes.GetData()), bytes.GetDataLen());
}

// The XML text of property-list bytes in either form.
inline std::string XmlOf(const std::string& bytes)
{
    CPlistXml converter;
    const char* xml = converter.SetData(bytes.data(), bytes.size());
    return xml ? xml : "(not a property list)";
}

inline bool IsBinary(const std::string& bytes)
{
    return bytes.compare(0, 8, "bplist00") == 0;
}
}
