#include "PlistZeroBytes.h"

#include "BinaryPlistLayout.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

namespace PlistZeroBytes
{
bool InBinaryText(const char* data, std::size_t length)
{
    BinaryPlistLayout::BinaryPlist plist(reinterpret_cast<const unsigned char*>(data), length);
    if (!plist.ReadTrailer())
        return false;
    // The texts' byte ranges first: a hostile table may point at one long
    // text many times, and each byte is to be looked at once.
    std::vector<std::pair<std::size_t, std::size_t>> texts;
    try {
        for (uint64_t index = 0; index < plist.Objects(); ++index) {
            std::size_t offset = 0;
            uint64_t count = 0;
            std::size_t text = 0;
            if (!plist.ObjectAt(index, &offset) || (plist.Data()[offset] >> 4) != 0x5 ||
                !plist.Count(offset, &count, &text))
                continue;
            // Text running past the end is looked at as far as it goes.
            const std::size_t room = plist.Length() - text;
            if (count > 0 && room > 0)
                texts.emplace_back(text, text + (count < room ? static_cast<std::size_t>(count) : room));
        }
    } catch (const std::bad_alloc&) {
        return true; // more objects than memory: the library could not read it either
    }
    std::sort(texts.begin(), texts.end());
    std::size_t looked = 0; // every byte before this has been looked at
    for (const auto& [from, to] : texts) {
        const std::size_t start = std::max(from, looked);
        if (start < to && std::memchr(plist.Data() + start, '\0', to - start))
            return true;
        looked = std::max(looked, to);
    }
    return false;
}

bool InXmlDocument(const char* data, std::size_t length)
{
    if (length == 0)
        return false;
    const char* end = data + length;
    while (end > data && end[-1] != '>')
        --end;
    return std::memchr(data, '\0', static_cast<std::size_t>(end - data)) != nullptr;
}

bool WouldBeLost(const char* data, std::size_t length)
{
    const bool binary = length >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    return binary ? InBinaryText(data, length) : InXmlDocument(data, length);
}
}
