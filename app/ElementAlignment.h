#pragma once
// Aligns the elements of an array as read with those of the array the user
// left after editing, as a diff aligns the lines of two texts: each element
// stands for a key (what it looks like), and the longest run of equal keys
// in order is taken as what the user left alone. Elements at the ends that
// are known to be the same (the text there was not touched) are taken first,
// then equal keys at either end, then the rest by Myers' method, within a
// bound of work: beyond it the middle is not aligned by order at all.
// What is left pairs by equal key (an element moved elsewhere), then by
// place between two aligned elements (an element changed inside).
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ElementAlignment
{
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// For each element of `fresh`, the index of the element of `old` it stands
// for, or kNone. No old element is given twice. The first `sameFront` and
// the last `sameBack` elements of both are known to stand for each other.
std::vector<std::size_t> Align(const std::vector<uint64_t>& old, const std::vector<uint64_t>& fresh,
                               std::size_t sameFront = 0, std::size_t sameBack = 0);
}
