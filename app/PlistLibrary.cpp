#include "PlistLibrary.h"

#include "PlistDepth.h"
#include "PlistXmlCheck.h"
#include "PlistZeroBytes.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace PlistLibrary
{
bool Fits(std::size_t length)
{
    return length <= std::numeric_limits<uint32_t>::max();
}

bool IsBinary(const char* data, std::size_t length)
{
    return Fits(length) && plist_is_binary(data, static_cast<uint32_t>(length));
}

PlistTree Read(const char* data, std::size_t length, std::string* why)
{
    auto refuse = [why](std::string reason) {
        if (why)
            *why = std::move(reason);
        return PlistTree();
    };
    if (!Fits(length))
        return refuse("");
    // Deeper documents would overflow the library's stack.
    if (!PlistDepth::IsWithinLimit(data, length))
        return refuse("Its arrays and dictionaries nest more than " + std::to_string(PlistDepth::kMaxDepth) +
                      " deep.");
    plist_t raw = nullptr;
    if (IsBinary(data, length)) {
        // The reader would end such a text at its zero byte.
        if (!PlistZeroBytes::InBinaryText(data, length))
            plist_from_bin(data, static_cast<uint32_t>(length), &raw);
        return PlistTree(raw);
    }
    const PlistXmlCheck::Problem problem = PlistXmlCheck::Check(data, length);
    if (problem.Found())
        return refuse(PlistXmlCheck::Describe(problem));
    std::string normalised;
    if (PlistXmlCheck::NormaliseLineEnds(data, length, normalised))
        plist_from_xml(normalised.data(), static_cast<uint32_t>(normalised.size()), &raw);
    else
        plist_from_xml(data, static_cast<uint32_t>(length), &raw);
    return PlistTree(raw);
}

XmlText WriteXml(plist_t tree)
{
    XmlText out;
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree, &xml, &length);
    if (!xml)
        return out;
    const std::size_t returns = static_cast<std::size_t>(std::count(xml, xml + length, '\r'));
    if (returns == 0) {
        out.bytes = decltype(out.bytes)(xml, [](char* p) { plist_to_xml_free(p); });
        out.length = length;
        return out;
    }
    // The library writes a CR only inside text: data is Base64, and its own
    // line ends are LF.
    PlistXmlBuffer written(xml);
    static const char kReference[] = "&#13;";
    const std::size_t grown = length + returns * (sizeof kReference - 2);
    char* escaped = static_cast<char*>(std::malloc(grown + 1));
    if (!escaped)
        return out;
    char* to = escaped;
    for (uint32_t i = 0; i < length; ++i) {
        if (xml[i] == '\r') {
            std::memcpy(to, kReference, sizeof kReference - 1);
            to += sizeof kReference - 1;
        } else {
            *to++ = xml[i];
        }
    }
    *to = '\0';
    out.bytes = decltype(out.bytes)(escaped, [](char* p) { std::free(p); });
    out.length = grown;
    return out;
}

std::string WhyNotXml(const XmlText& xml)
{
    if (xml.bytes && std::memchr(xml.bytes.get(), '\0', xml.length))
        return "A string holds a zero byte, which the XML form cannot hold.";
    return std::string();
}
}
