#pragma once
// Aligns the elements of an array as read with those of the array the user
// left after editing, as a diff aligns the lines of two texts: each element
// stands for a key (what it looks like), and the longest run of equal keys
// in order is taken as what the user left alone. Elements known to stand for
// each other (followed through the edits) are taken first and split the
// rest into runs aligned on their own: equal keys at either end first, then
// the rest by Myers' method, within a bound of work, beyond which the middle
// is not aligned by order at all. What is left pairs by equal key (an
// element moved elsewhere), then by place between two aligned elements (an
// element changed inside). Where several old elements would do as well, the
// one at the same place is taken.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ElementAlignment
{
constexpr std::size_t kNone = static_cast<std::size_t>(-1);
// A fresh element that takes no part: it stands for an element elsewhere.
constexpr std::size_t kTaken = kNone - 1;

// For each element of `fresh`, the index of the element of `old` it stands
// for, or kNone. No old element is given twice. `known`, when not empty,
// holds for each fresh element the old one it is known to stand for, kNone
// when that is to be found, or kTaken; `taken`, when not empty, marks the
// old elements given elsewhere, which take no part either.
std::vector<std::size_t> Align(const std::vector<uint64_t>& old, const std::vector<uint64_t>& fresh,
                               const std::vector<std::size_t>& known = {}, const std::vector<bool>& taken = {});
}
