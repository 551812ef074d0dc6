/*
 * Measures how deep a property list nests without building it, and stops early once the depth
 * passes kMaxDepth. IsWithinLimit picks the form by the "bplist00" magic; XML is counted here from
 * its tags, binary by BinaryPlistCheck.
 */
#include "PlistDepth.h"

#include "BinaryPlistCheck.h"
#include "XmlTagEnd.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <vector>

namespace PlistDepth
{
namespace
{
// Every depth past the limit is reported as this one value.
constexpr std::size_t kTooDeep = kMaxDepth + 1;
}

std::string TooDeep()
{
    return "Its arrays and dictionaries nest more than " + std::to_string(kMaxDepth) + " deep.";
}

std::size_t OfXml(const char* data, std::size_t length)
{
    const char* const end = data + length;
    // The open elements, true for a container; never longer than the limit
    // allows, because the walk stops as soon as it is passed.
    std::vector<bool> open;
    std::size_t containers = 0;
    std::size_t deepest = 0;
    XmlTag tag;
    for (const char* p = data; XmlNextTag(p, end, tag); p = tag.next) {
        // End tags pop whatever is open, without checking names; one with nothing open is ignored.
        if (!tag.start) {
            if (!open.empty()) {
                containers -= open.back() ? 1 : 0;
                open.pop_back();
            }
            continue;
        }
        const std::string_view name(tag.name, tag.nameLength);
        const bool container = name == "array" || name == "dict";
        const std::size_t elements = open.size() + 1;
        // For <plist><array><array/></array></plist> the inner array gives containers 1+1 = 2 and
        // elements 3-2 = 1, so the depth is 2.
        deepest = std::max({deepest, containers + (container ? 1 : 0), elements > 2 ? elements - 2 : 0});
        if (deepest > kMaxDepth)
            return kTooDeep;
        // An empty-element tag counts toward depth but is never pushed.
        if (!tag.empty) {
            open.push_back(container);
            containers += container ? 1 : 0;
        }
    }
    return deepest;
}

std::size_t OfBinary(const char* data, std::size_t length)
{
    return BinaryPlistCheck::Check(data, length).depth;
}

bool IsWithinLimit(const char* data, std::size_t length)
{
    // The length test keeps memcmp inside the data.
    const bool binary = length >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    return (binary ? OfBinary(data, length) : OfXml(data, length)) <= kMaxDepth;
}
}
