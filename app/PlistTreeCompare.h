#pragma once
// Compares property-list trees as the library holds them, in time linear in
// their size whatever their depth: what guards every binary form written
// before it replaces a file. The library's own accessors are used with care:
// asking for the text of a key that holds a zero byte aborts, its comparison
// of keys stops at a zero byte, it hands a date out only to the microsecond,
// and an array's n-th item takes n steps to reach.
#include "PlistHandles.h"

#include <cstdint>
#include <string>

namespace PlistTreeCompare
{
// True when both trees hold the same values in the same order: strings and
// data by their bytes, reals and dates by their bits, keys and other values
// as the library compares them.
bool SameTree(plist_t a, plist_t b);

// The bits of the double a date node holds; false when the library will
// not give them.
bool DateBits(plist_t date, uint64_t* bits);

// The library's XML form of a tree: every byte of its strings and keys,
// zero bytes included (data in Base64, dates to the second).
std::string XmlOf(plist_t tree);
}
