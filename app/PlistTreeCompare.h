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
// What a comparison lets differ: what a form cannot spell.
struct Likeness
{
    // Dates are alike when they fall in the same whole second (counted
    // from the past: 23:59:59.25 is in 23:59:59).
    bool datesToTheSecond = false;
    // Integers are alike when they are the same number, whatever width the
    // library keeps them in.
    bool integersByValue = false;
    // Every not-a-number is alike.
    bool anyNan = false;
    // A UID is alike a dictionary whose only entry is the key "CF$UID" with
    // the same number.
    bool uidsAsDicts = false;
    // A dictionary that holds a key more than once is alike one that holds
    // it once, at its first place, with its last value: what the readers of
    // the XML form make of it. Its keys must hold no zero byte.
    bool repeatedKeysOnce = false;
};
// What the XML form keeps of a tree.
constexpr Likeness kXmlLikeness{true, true, true, true, true};

// True when both trees hold the same values in the same order: strings and
// data by their bytes, reals and dates by their bits, keys and other values
// as the library compares them, but for what `likeness` lets differ.
bool SameTree(plist_t a, plist_t b, const Likeness& likeness = Likeness());

// True when the library keeps an integer node as unsigned and 16 bytes wide
// (read from 16 bytes, or from XML text of 2^63 or more): its value then
// means itself, where a node of 8 bytes means the value as signed. The
// library writes it in 16 bytes again, whatever its value.
bool IsWideInteger(plist_t node);

// True for a dictionary whose only entry is the key "CF$UID" with an integer
// of 0 or more: the XML form of a UID, whose number goes to `value`. A
// dictionary of the binary form that holds that key more than once and no
// other is one too when its last value is such an integer: readers of the
// XML form keep the key once, with that value.
bool IsUidDict(plist_t node, uint64_t* value);

// A dictionary's key, with every byte of its text, also a zero byte (which
// the library's own accessors cut at or abort on); read from the library's
// XML form of the key node. False when that cannot be read.
bool KeyText(plist_t key, std::string& text);

// The bits of the double a date node holds; false when the library will
// not give them.
bool DateBits(plist_t date, uint64_t* bits);

// The library's XML form of a tree: every byte of its strings and keys,
// zero bytes included (data in Base64, dates to the second).
std::string XmlOf(plist_t tree);
}
