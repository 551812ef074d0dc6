#pragma once
// What the property-list library would make of a binary property list
// ("bplist00"), found on its bytes before the library reads them, in one
// walk from the top object that meets every object once (objects that the
// offset table puts at one offset are one object). The walk reads the
// file as the library does (BinaryPlistLayout: offsets and references of any
// size the library takes) and fails closed: what the library could not read
// is refused with what is wrong and where, so it never reads a file this
// walk did not look at whole. It finds:
// - how deep it nests (PlistDepth::OfBinary); a reference to a container
//   that holds it, which the library refuses, is endless, and so is a file
//   the walk stops on before the end, whose depth it does not know;
// - how many values, and how many bytes of text and data, the library makes
//   of it (UTF-16 text as the UTF-8 it becomes). The form lets many
//   references share one object, and the library copies the object for each
//   of them: 40 arrays of 200 bytes, each holding the next one twice, are
//   2^40 values once copied. Each object is counted once, from its
//   children's counts, so the count itself stays linear; what the file
//   spells itself is counted once an offset, and never as more references
//   than its objects' bytes hold;
// - values the library would read as something else without a word: text of
//   one byte a character holding a zero byte (it ends the text there), UTF-16
//   text holding half of a surrogate pair (dropped), an integer of 16 bytes
//   beyond what 64 bits hold (cut to its low 8 bytes);
// - values it refuses although its tree holds them: a UID past 32 bits, an
//   integer of 16 bytes from -2^63 to -1 (read as 2^64 less it), empty
//   UTF-16 text (plistlib reads it as the empty string). These are handed
//   to the library in forms it reads, and the first two put right
//   afterwards.
// Plain C++: no toolkit.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace BinaryPlistCheck
{
// The most values the library may make of one document: about 100 bytes
// each in its tree, so about 1 GB.
constexpr uint64_t kMaxValues = 10'000'000;
// The most values that copies of shared arrays and dictionaries may add to
// the values the file spells itself (a reference each): writers share a
// container that a document holds in several places, never on this scale.
constexpr uint64_t kMaxCopies = 1'000'000;
// The most bytes of text and data, once every reference is copied, when the
// file itself is smaller than half of it.
constexpr uint64_t kMinTextBudget = uint64_t(1) << 30;

struct Result
{
    // The nesting depth, counted up to PlistDepth::kMaxDepth + 1 (deeper,
    // also where the walk stopped before the end).
    std::size_t depth = 0;
    // Why the library is not to read it (and where), when it is not.
    std::string why;
    // When not empty: the bytes to hand to the library instead, with the
    // values it would refuse in forms it reads.
    std::string forLibrary;
    // UIDs read from `forLibrary` as the first number that are the second,
    // sorted by the first.
    std::vector<std::pair<uint64_t, uint64_t>> uids;
    // UTF-16 text of the document holds a unit 0: the library keeps it, but
    // hands a key's text out only up to it (and aborts when asked for the
    // whole of it). Only for a file not refused.
    bool zeroInUtf16 = false;

    bool Refused() const { return !why.empty(); }
};

// The walk over `data`. What the library cannot read (a damaged trailer,
// table, object or reference, a key that is no text, a container holding
// itself) is refused too, saying what and where, and so is a count that
// other readers read otherwise.
Result Check(const char* data, std::size_t length);
}
