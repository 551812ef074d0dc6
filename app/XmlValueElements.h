#pragma once
// The value elements of a property list's XML text (dict, array, string,
// integer, real, date, data, true, false), in the order of their start
// tags, each with the bytes it spans: what the library reads as one value
// each (a UID as two: its dictionary and the integer in it). Comments, CDATA
// sections, processing instructions and declarations are passed over;
// nothing is validated. Plain C++.
#include <cstddef>
#include <vector>

namespace XmlValueElements
{
struct Span
{
    // From the '<' of the start tag to just past the end tag (or past "/>"
    // of an empty element); an element never closed runs to the end.
    std::size_t start = 0;
    std::size_t end = 0;
    // Neither an array nor a dictionary.
    bool leaf = false;
};

std::vector<Span> Scan(const char* text, std::size_t length);
}
