#pragma once
// One pass over an XML text before the toolkit parses it: how deeply its
// elements nest, and the text without the white space that only lays the
// elements out and with its long texts set aside.
//
// The toolkit's XML document copies, frees and saves its trees recursively,
// so a tree deeper than the stack can hold must never be built; the depth
// is known before it is. And the layout white space is better dropped from
// the bytes than from the parsed tree: the parser makes a node of every run
// of it, and when told to drop white space itself it also drops the leading
// white space of a value whose text arrives in pieces.
//
// Long texts are set aside because the toolkit's parser joins a text piece by
// piece as the XML library hands it over (every line, every reference), each
// time copying all that came before: a value of a few megabytes of Base64
// lines took minutes. The scan decodes such a text itself, exactly as the
// parser would, and leaves a short placeholder in its place; the texts go
// back into their nodes after parsing (see XmlLoad).
#include "PlistDepth.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Documents nested deeper than this many elements are not shown as a tree:
// the plist element and one value around the deepest containers the
// converter accepts, so the List View shows what can be saved.
constexpr size_t kMaxXmlDepth = PlistDepth::kMaxDepth + 2;

// Texts shorter than this are left to the parser: it is quick on them.
constexpr size_t kSetAsideFrom = 4096;
// A placeholder is this character (U+FDD0, a noncharacter no document
// needs), the index of the text set aside in decimal, and the character
// again. A document may still hold the character itself; putting the texts
// back notices that and the text is then parsed without setting any aside.
constexpr wchar_t kSetAsideMark = 0xFDD0;
constexpr const char* kSetAsideMarkUtf8 = "\xEF\xB7\x90";

struct XmlLayoutOptions
{
    // Texts of at least this many bytes inside the root element are set
    // aside; 0 sets none aside.
    size_t setAsideFrom = kSetAsideFrom;
    // Keeps every byte but those of the texts set aside, and ends each
    // placeholder with as many line breaks as its text held, so that the
    // parser's messages name the lines of the original text.
    bool keepLayout = false;
};

struct XmlLayout
{
    // The deepest element nesting; the scan stops soon after kMaxXmlDepth
    // is passed, leaving `text` incomplete.
    size_t depth = 0;
    // The text with every run of white space between two pieces of markup
    // removed, except inside "string" and "key" elements, whose text is
    // the value itself. Comments, CDATA sections, processing instructions
    // and the document type are copied as they are, but for long texts.
    std::string text;
    // The texts replaced by placeholders, in their order, as the parser
    // would have read them (UTF-8, line ends as "\n", references resolved).
    // Only texts the scan can read exactly as the parser does are set aside:
    // plain character data or CDATA content in a document of UTF-8 text
    // without an internal document type subset, holding only characters XML
    // allows and the predefined entities and character references.
    std::vector<std::string> setAside;
};

XmlLayout ScanXmlLayout(const char* text, size_t length, const XmlLayoutOptions& options = {});

// Appends the UTF-8 form of the character `c` (at most U+10FFFF).
void AppendUtf8(uint32_t c, std::string* out);
