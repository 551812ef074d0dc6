#pragma once
// How deep a property list nests its arrays and dictionaries, measured on its
// bytes without building it. The property-list library, the XML document
// classes and any recursive walk over a document recurse once per level and
// overflow the stack on documents nested tens of thousands deep (an 8 MiB
// stack: libplist's XML writer at about 29,000 levels). Every reader asks
// here first and refuses a deeper document as invalid. Plain C++: no toolkit.
#include <cstddef>
#include <string>

namespace PlistDepth
{
// The deepest nesting a document may have: far below where any walk fails,
// far above what real documents use.
constexpr std::size_t kMaxDepth = 2000;

// Why a document nested deeper is refused, for the user.
std::string TooDeep();

// The nesting depth of XML property-list text: how many arrays and
// dictionaries enclose its innermost value (a lone value has depth 0, an
// empty array 1). Counted up to kMaxDepth + 1, which stands for anything
// deeper. So that no XML text at all takes a walk past the limit, elements
// of any name count where they nest deeper than a property list's own can:
// the result is the larger of the container depth and the element depth less
// two (the plist element and one value). Comments, CDATA, processing
// instructions and the document type are skipped; nothing is validated.
std::size_t OfXml(const char* data, std::size_t length);

// The same for a binary property list ("bplist00"), followed through its
// object references (BinaryPlistCheck, which measures more on the way). A
// reference cycle counts as deeper than the limit, and so does a file the
// walk stops on before its end (a damaged trailer, object or reference, more
// values than this program reads): the library may read on where the walk
// could not (it reads an offset before the objects as text), into nesting
// of any depth.
std::size_t OfBinary(const char* data, std::size_t length);

// True when a document in either form (binary when it begins with
// "bplist00") nests at most kMaxDepth deep.
bool IsWithinLimit(const char* data, std::size_t length);
}
