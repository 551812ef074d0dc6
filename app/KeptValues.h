#pragma once
// A document opened from the binary form is shown and edited as XML text,
// which cannot spell all of it: a date's fraction of a second, the width of
// an integer stored in 16 bytes, the bits of a not-a-number, a dictionary
// that holds only "CF$UID" (read back as a UID). Saving it from the text
// would change every such value without a word. So every value the user did
// not change is saved as it was read: walking the tree read from the text
// beside the tree read from the file, along keys and array places, a value
// that is what the old one looks like in XML is replaced by the old one.
//
// The library replaces a container's entry in time growing with the
// container, so the containers that change are built anew, each once; what
// needs nothing is left as it is. Linear in the document.
#include "PlistLibrary.h"

namespace KeptValues
{
// Puts the values of `read` back into `fresh` wherever `fresh` holds what
// they look like in XML. `read` is left as it is.
void Keep(PlistLibrary::Document& fresh, const PlistLibrary::Document& read);
}
