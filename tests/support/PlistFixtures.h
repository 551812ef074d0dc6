#pragma once
// Property-list fixtures the tests make themselves: binary documents are
// written by libplist directly, so they do not depend on the converter under
// test, and nested documents show how deep a document may go.
#include <plist/plist.h>

#include <cstdint>
#include <string>

namespace TestSupport
{
// The binary form of an XML property list; empty when the text does not
// parse.
inline std::string BinaryPlistOf(const std::string& xml)
{
    plist_t tree = nullptr;
    plist_from_xml(xml.data(), static_cast<uint32_t>(xml.size()), &tree);
    if (!tree)
        return std::string();
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(tree, &bytes, &length);
    plist_free(tree);
    std::string binary(bytes ? bytes : "", bytes ? length : 0);
    plist_to_bin_free(bytes);
    return binary;
}

// An XML property list of `depth` arrays nested in one another (the
// innermost holds the string "core"); depth 0 is the string alone.
inline std::string NestedArraysXml(int depth)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    for (int i = 0; i < depth; ++i)
        xml += "<array>";
    xml += "<string>core</string>";
    for (int i = 0; i < depth; ++i)
        xml += "</array>";
    return xml + "\n</plist>\n";
}
}
