#include "PlistLibrary.h"

#include "CNumericLocale.h"
#include "PlistDepth.h"
#include "PlistTreeCompare.h"
#include "PlistXmlCheck.h"
#include "PlistZeroBytes.h"
#include "XmlEncoding.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace PlistLibrary
{
namespace
{
// Why a document nested deeper than the library's stack allows is refused.
std::string TooDeep()
{
    return "Its arrays and dictionaries nest more than " + std::to_string(PlistDepth::kMaxDepth) + " deep.";
}

// Turns every dictionary that is the XML form of a UID into the UID, in
// place: the library lets a node take another type, and an emptied
// dictionary holds nothing that would be lost. Walked with the library's
// iterators, linear in the tree whatever its depth.
void RestoreUids(plist_t root)
{
    std::vector<PlistEntries> stack;
    auto enter = [&stack](plist_t node) {
        const plist_type type = plist_get_node_type(node);
        if (type == PLIST_DICT || type == PLIST_ARRAY)
            stack.emplace_back(node);
    };
    uint64_t uid = 0;
    if (PlistTreeCompare::IsUidDict(root, &uid)) {
        plist_dict_remove_item(root, "CF$UID");
        plist_set_uid_val(root, uid);
        return;
    }
    enter(root);
    while (!stack.empty()) {
        const plist_t child = stack.back().Next();
        if (!child) {
            stack.pop_back();
            continue;
        }
        if (PlistTreeCompare::IsUidDict(child, &uid)) {
            plist_dict_remove_item(child, "CF$UID");
            plist_set_uid_val(child, uid);
            continue;
        }
        enter(child);
    }
}

Document ReadBinary(const char* data, std::size_t length)
{
    Document document;
    document.fromBinary = true;
    // The reader would end such a text at its zero byte.
    if (PlistZeroBytes::InBinaryText(data, length))
        return document;
    plist_t raw = nullptr;
    plist_from_bin(data, static_cast<uint32_t>(length), &raw);
    document.tree.reset(raw);
    document.zeroInKeys = raw && PlistZeroBytes::InBinaryUtf16Text(data, length);
    return document;
}

Document ReadXml(const char* data, std::size_t length, std::string* why)
{
    Document document;
    auto refuse = [&document, why](std::string reason) {
        if (why)
            *why = std::move(reason);
        return std::move(document);
    };
    const XmlEncoding::Decoded decoded = XmlEncoding::ToUtf8(data, length);
    if (!decoded.Ok())
        return refuse(PlistXmlCheck::Describe(decoded.problem));
    if (!decoded.same) {
        data = decoded.text.data();
        length = decoded.text.size();
        if (!Fits(length))
            return refuse("");
    }
    if (!PlistDepth::IsWithinLimit(data, length))
        return refuse(TooDeep());
    PlistXmlCheck::Edits edits;
    const PlistXmlCheck::Problem problem = PlistXmlCheck::Check(data, length, nullptr, &edits);
    if (problem.Found())
        return refuse(PlistXmlCheck::Describe(problem));
    std::string forLibrary;
    if (PlistXmlCheck::ForLibrary(data, length, edits, forLibrary)) {
        data = forLibrary.data();
        length = forLibrary.size();
    }
    plist_t raw = nullptr;
    {
        CNumericLocale numbers;
        plist_from_xml(data, static_cast<uint32_t>(length), &raw);
    }
    document.tree.reset(raw);
    if (raw)
        RestoreUids(raw);
    return document;
}
}

bool Fits(std::size_t length)
{
    return length <= std::numeric_limits<uint32_t>::max();
}

bool IsBinary(const char* data, std::size_t length)
{
    return Fits(length) && plist_is_binary(data, static_cast<uint32_t>(length));
}

Document Read(const char* data, std::size_t length, std::string* why)
{
    if (!Fits(length)) {
        if (why)
            why->clear();
        return Document();
    }
    if (IsBinary(data, length)) {
        if (!PlistDepth::IsWithinLimit(data, length)) {
            if (why)
                *why = TooDeep();
            return Document();
        }
        return ReadBinary(data, length);
    }
    return ReadXml(data, length, why);
}

bool EditorText(const char* data, std::size_t length, std::string& out)
{
    XmlEncoding::Decoded decoded = XmlEncoding::ToUtf8(data, length);
    if (!decoded.Ok() || decoded.same)
        return false;
    out = std::move(decoded.text);
    return true;
}
}
