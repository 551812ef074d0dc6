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
// Which old value a value of the text is, is known where the editor followed
// its element through the edits (ElementTracker): each element then keeps
// its own value, whatever else looks like it, and one the user changed is
// saved as written. Only where nothing was followed (a text replaced as a
// whole) are values matched by what they are: a dictionary's entries by
// key, an entry whose key was renamed by its value, an array's elements as a
// diff aligns lines (ElementAlignment), each by what it looks like in XML.
//
// The library replaces a container's entry in time growing with the
// container, so the containers that change are built anew, each once; what
// needs nothing is left as it is.
#include "PlistLibrary.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace KeptValues
{
// What is known of one value element of a text.
struct Origin
{
    enum class State : uint8_t
    {
        // Nothing: the text was replaced as a whole, or not followed.
        Unknown,
        // The element `element` of the document as read, its text as it was.
        Same,
        // Saved as its text says: the user changed it (it was `element`,
        // when that is not kNone) or wrote it new.
        Written,
    };
    static constexpr uint32_t kNone = UINT32_MAX;
    uint32_t element = kNone;
    State state = State::Unknown;

    bool operator==(const Origin& other) const { return element == other.element && state == other.state; }
};
// One for each value element of a text, in order.
using Origins = std::vector<Origin>;

// How many value elements the XML text of `document` has: one for each
// value, two for a UID (the dictionary that writes it and its integer). An
// element's place among them is its number in Origin::element.
std::size_t ElementCount(const PlistLibrary::Document& document);

// Puts the values of `read` back into `fresh` wherever `fresh` holds what
// they look like in XML. `read` is left as it is.
//
// `origins`, when given, holds one entry for each value element of the text
// `fresh` was read from. An element of a known element's making (inside a
// followed dictionary or array) that it does not know is new and saved as
// written; only below an element it does not know either (the root, for a
// text replaced as a whole) are values matched by look. On return it says
// what was decided for each element it did not know, Same or Written, so that
// later saves keep to it; it is left as it is when it does not fit the text
// (the readers dropped an element: a key held twice), and then every value is
// matched by look.
void Keep(PlistLibrary::Document& fresh, const PlistLibrary::Document& read, Origins* origins = nullptr);
}
