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
    if (plist.ReadTrailer() != BinaryPlistLayout::TrailerFault::None)
        return false;
    // The texts' byte ranges first: a hostile table may point at one long
    // text many times, and each byte is to be looked at once. Objects the
    // library cannot read make it refuse the file.
    std::vector<std::pair<std::size_t, std::size_t>> texts;
    try {
        for (uint64_t index = 0; index < plist.Objects(); ++index) {
            BinaryPlistLayout::Object object;
            if (plist.Read(index, &object) != BinaryPlistLayout::ObjectFault::None || object.Type() != 0x5)
                continue;
            if (object.count > 0)
                texts.emplace_back(object.contents, static_cast<std::size_t>(object.end));
        }
    } catch (const std::bad_alloc&) {
        return true; // more objects than memory: the library could not read it either
    }
    std::sort(texts.begin(), texts.end());
    const unsigned char* bytes = plist.Data();
    // Every byte before this has been looked at.
    std::size_t looked = 0;
    for (const auto& [from, to] : texts) {
        const std::size_t start = std::max(from, looked);
        if (start < to && std::memchr(bytes + start, '\0', to - start))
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
