#pragma once
// A document opened from the binary form is shown and edited as XML text,
// which cannot spell all of it: a date's fraction of a second, the width of
// an integer stored in 16 bytes, the bits of a not-a-number, a dictionary
// that holds only "CF$UID" (read back as a UID). Saving it from the text
// would change every such value without a word. So every value the user did
// not change is saved as it was read: walking the tree read from the text
// beside the tree read from the file, a value that is what the old one
// looks like in XML is replaced by the old one.
//
// Values are matched by what they are, not by where an edit moved them: a
// dictionary's entries by key, and an entry whose key the user renamed by
// its value; an array's elements as a diff aligns lines (ElementAlignment),
// each by what it looks like in XML. Where values look alike (every
// not-a-number looks the same), only the place of the user's edit in the
// text tells them apart: the values wholly before it and after it are the
// ones that were there.
//
// The library replaces a container's entry in time growing with the
// container, so the containers that change are built anew, each once; what
// needs nothing is left as it is.
#include "PlistLibrary.h"

#include <cstddef>

namespace KeptValues
{
// The text the document was read from, and how much of it is as it was
// when the values were read: its first `front` and its last `back` bytes.
struct TextEdits
{
    const char* text = nullptr;
    std::size_t length = 0;
    std::size_t front = 0;
    std::size_t back = 0;
};

// Puts the values of `read` back into `fresh` wherever `fresh` holds what
// they look like in XML. `read` is left as it is. `edits`, when given, says
// where the text of `fresh` was edited.
void Keep(PlistLibrary::Document& fresh, const PlistLibrary::Document& read, const TextEdits* edits = nullptr);
}
