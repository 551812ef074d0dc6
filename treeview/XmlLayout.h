#pragma once
// One pass over an XML text before the toolkit parses it: how deeply its
// elements nest, and the text without the white space that only lays the
// elements out.
//
// The toolkit's XML document copies, frees and saves its trees recursively,
// so a tree deeper than the stack can hold must never be built; the depth
// is known before it is. And the layout white space is better dropped from
// the bytes than from the parsed tree: the parser makes a node of every run
// of it, and when told to drop white space itself it also drops the leading
// white space of a value whose text arrives in pieces.
#include "PlistDepth.h"

#include <cstddef>
#include <string>

// Documents nested deeper than this many elements are not shown as a tree:
// the plist element and one value around the deepest containers the
// converter accepts, so the List View shows what can be saved.
constexpr size_t kMaxXmlDepth = PlistDepth::kMaxDepth + 2;

struct XmlLayout
{
    // The deepest element nesting; the scan stops soon after kMaxXmlDepth
    // is passed, leaving `text` incomplete.
    size_t depth = 0;
    // The text with every run of white space between two pieces of markup
    // removed, except inside "string" and "key" elements, whose text is
    // the value itself. Comments, CDATA sections, processing instructions
    // and the document type are copied as they are.
    std::string text;
};

XmlLayout ScanXmlLayout(const char* text, size_t length);
