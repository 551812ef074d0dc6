#include "PlistLibrary.h"

#include "BinaryPlistCheck.h"
#include "CNumericLocale.h"
#include "PlistDepth.h"
#include "PlistTreeCompare.h"
#include "PlistXmlCheck.h"
#include "XmlEncoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

namespace PlistLibrary
{
namespace
{
// Calls `change` on every node of the tree, top first, and walks into the
// arrays and dictionaries it leaves as they are (it returns false for
// them). With the library's iterators: linear in the tree whatever its
// depth.
template <typename Change>
void ChangeNodes(plist_t root, Change change)
{
    std::vector<PlistEntries> stack;
    auto visit = [&stack, &change](plist_t node) {
        if (change(node))
            return;
        const plist_type type = plist_get_node_type(node);
        if (type == PLIST_DICT || type == PLIST_ARRAY)
            stack.emplace_back(node);
    };
    visit(root);
    while (!stack.empty()) {
        const plist_t child = stack.back().Next();
        if (child)
            visit(child);
        else
            stack.pop_back();
    }
}

// Turns every dictionary that is the XML form of a UID into the UID, in
// place: the library lets a node take another type, and an emptied
// dictionary holds nothing that would be lost.
void RestoreUids(plist_t root)
{
    ChangeNodes(root, [](plist_t node) {
        uint64_t uid = 0;
        if (!PlistTreeCompare::IsUidDict(node, &uid))
            return false;
        plist_dict_remove_item(node, "CF$UID");
        plist_set_uid_val(node, uid);
        return true;
    });
}

// Gives each UID the library read as a placeholder its own number (pairs
// sorted by placeholder).
void RestoreWideUids(plist_t root, const std::vector<std::pair<uint64_t, uint64_t>>& uids)
{
    ChangeNodes(root, [&uids](plist_t node) {
        if (plist_get_node_type(node) != PLIST_UID)
            return false;
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        const auto at = std::lower_bound(uids.begin(), uids.end(), std::make_pair(value, uint64_t(0)));
        if (at != uids.end() && at->first == value)
            plist_set_uid_val(node, at->second);
        return true;
    });
}

// The library reads the bytes once the walk over them found nothing it
// would misread, nor more than it should make of them.
Document ReadBinary(const char* data, std::size_t length, std::string* why)
{
    Document document;
    document.fromBinary = true;
    const BinaryPlistCheck::Result check = BinaryPlistCheck::Check(data, length);
    if (check.Refused()) {
        if (why)
            *why = check.why;
        return document;
    }
    const std::string& bytes = check.forLibrary;
    plist_t raw = nullptr;
    plist_from_bin(bytes.empty() ? data : bytes.data(), static_cast<uint32_t>(length), &raw);
    document.tree.reset(raw);
    // The walk refuses what the library cannot read: this is out of memory,
    // or a fault of the walk.
    if (!raw && why)
        *why = "The property-list library could not read it.";
    if (raw && !check.uids.empty())
        RestoreWideUids(raw, check.uids);
    document.zeroInKeys = raw && check.zeroInUtf16;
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
    std::string decoded;
    std::string reason;
    if (!PassesXmlGates(data, length, decoded, &reason))
        return refuse(std::move(reason));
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

std::string TooLarge()
{
    return "It is larger than 4 GB (4,294,967,295 bytes), more than the property-list library reads.";
}

bool IsBinary(const char* data, std::size_t length)
{
    return Fits(length) && plist_is_binary(data, static_cast<uint32_t>(length));
}

bool PassesXmlGates(const char*& data, std::size_t& length, std::string& decoded, std::string* why)
{
    auto refuse = [why](std::string reason) {
        if (why)
            *why = std::move(reason);
        return false;
    };
    if (!Fits(length))
        return refuse(TooLarge());
    XmlEncoding::Decoded text = XmlEncoding::ToUtf8(data, length);
    if (!text.Ok())
        return refuse(PlistXmlCheck::Describe(text.problem));
    if (!text.same) {
        decoded = std::move(text.text);
        data = decoded.data();
        length = decoded.size();
        if (!Fits(length))
            return refuse(TooLarge());
    }
    if (!PlistDepth::IsWithinLimit(data, length))
        return refuse(PlistDepth::TooDeep());
    return true;
}

Document Read(const char* data, std::size_t length, std::string* why)
{
    if (!Fits(length)) {
        if (why)
            *why = TooLarge();
        return Document();
    }
    if (IsBinary(data, length))
        return ReadBinary(data, length, why);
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
