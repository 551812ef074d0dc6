// Our binary writer against the library's own, on a document read as the
// converter reads it: what ours writes reads back (by the library) as the
// document, and as what the library's writer gives read back wherever that
// one kept the document; ours refuses only text that is no UTF-8. The
// comparisons go through the library's XML form of each tree, apart from the
// comparison the writer itself makes.
#include "BinaryPlistCheck.h"
#include "BinaryPlistWriter.h"
#include "FuzzEntries.h"
#include "PlistDepth.h"
#include "PlistTreeCompare.h"
#include "PlistZeroBytes.h"

#include <string>

namespace
{
using PlistTreeCompare::XmlOf;

PlistTree ReadBinary(const char* bytes, std::size_t length)
{
    plist_t tree = nullptr;
    if (bytes)
        plist_from_bin(bytes, static_cast<uint32_t>(length), &tree);
    return PlistTree(tree);
}
}

namespace FuzzEntries
{
void CompareBinaryWriters(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    if (size < 8 || size > 1 << 20 || !PlistDepth::IsWithinLimit(bytes, size) ||
        PlistZeroBytes::WouldBeLost(bytes, size))
        return;
    const bool fromBinary = plist_is_binary(bytes, static_cast<uint32_t>(size));
    // What the library would copy into too many values, or read as something
    // else, is refused before it reads it.
    if (fromBinary && BinaryPlistCheck::Check(bytes, size).Refused())
        return;
    plist_t raw = nullptr;
    plist_from_memory(bytes, static_cast<uint32_t>(size), &raw);
    const PlistTree tree(raw);
    if (!tree)
        return;
    const std::string meaning = XmlOf(raw);

    const BinaryPlistWriter::Output ours = BinaryPlistWriter::Write(raw, fromBinary);
    // Text that is no UTF-8 has no binary form; the library's XML writer
    // shows a tree's text as it is.
    Check(ours.bytes || !IsUtf8(meaning), "our binary form holds every document of UTF-8 text");
    const PlistTree oursBack = ReadBinary(ours.bytes.get(), ours.length);
    Check(!ours.bytes || (oursBack && XmlOf(static_cast<plist_t>(oursBack.get())) == meaning),
          "our binary form reads back as the document");

    char* theirs = nullptr;
    uint32_t theirsLength = 0;
    plist_to_bin(raw, &theirs, &theirsLength);
    const PlistBinBuffer owned(theirs);
    const PlistTree theirsBack = ReadBinary(theirs, theirsLength);
    if (!theirsBack)
        return;
    const std::string theirsMeaning = XmlOf(static_cast<plist_t>(theirsBack.get()));
    // Where the library's writer kept the document, ours keeps it alike.
    if (theirsMeaning == meaning && IsUtf8(meaning))
        Check(ours.bytes && PlistTreeCompare::SameTree(static_cast<plist_t>(oursBack.get()),
                                                        static_cast<plist_t>(theirsBack.get())),
              "both writers' forms read back alike");
}
}
