#pragma once
// What a refusal of a binary property list says: the words for what the walk
// over it (BinaryPlistCheck) found, and the pieces of a file they show.
// Plain C++: no toolkit.
#include "BinaryPlistLayout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace BinaryPlistReasons
{
// 1234567 as "1,234,567".
std::string WithThousands(uint64_t value);
// A number of up to 128 bits in decimal, with its sign.
std::string Decimal(unsigned __int128 magnitude, bool negative);
// A UTF-16 unit as "U+D800".
std::string UnitName(unsigned unit);
// UTF-16 units (big-endian) as UTF-8 for a message; half of a surrogate
// pair is written as its three bytes would be, which a message shows as
// bytes that are no UTF-8.
std::string Utf8Of(const unsigned char* units, std::size_t count);

// Why the library cannot read the trailer.
std::string OfTrailer(BinaryPlistLayout::TrailerFault fault, const BinaryPlistLayout::BinaryPlist& plist);
// Why it cannot read an object, after where it lies: "an array of 5 items,
// which runs past the end of the file".
std::string OfObject(BinaryPlistLayout::ObjectFault fault, const BinaryPlistLayout::Object& object,
                     const BinaryPlistLayout::BinaryPlist& plist);
// A reference to `index` (nothing: a number past 64 bits), which names no
// object of the file.
std::string OfReference(std::optional<uint64_t> index, const BinaryPlistLayout::BinaryPlist& plist);
// A key that is `key`, an object but no text.
std::string OfKey(const BinaryPlistLayout::Object& key);
// A reference to the container `container` that holds it, which lies at
// `where` ("the top", "item 1 / \"a\"").
std::string OfCycle(const BinaryPlistLayout::Object& container, const std::string& where);
}
