#include "PlistTreeCompare.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace PlistTreeCompare
{
namespace
{
uint64_t BitsOf(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double DoubleOf(uint64_t bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An integer node's number: its value, and whether that means itself or,
// at 2^63 and above in an 8-byte node, a negative number.
struct Number
{
    uint64_t value = 0;
    bool negative = false;
    bool operator==(const Number& other) const { return value == other.value && negative == other.negative; }
};

Number NumberOf(plist_t node)
{
    Number number;
    plist_get_uint_val(node, &number.value);
    number.negative = number.value >> 63 && !IsWideInteger(node);
    return number;
}

bool SameScalar(plist_t a, plist_t b, plist_type type, const Likeness& likeness)
{
    switch (type) {
    case PLIST_STRING:
    case PLIST_DATA: {
        // An empty text or data may come without a buffer.
        uint64_t lengthA = 0, lengthB = 0;
        const char* bytesA = type == PLIST_STRING ? plist_get_string_ptr(a, &lengthA) : plist_get_data_ptr(a, &lengthA);
        const char* bytesB = type == PLIST_STRING ? plist_get_string_ptr(b, &lengthB) : plist_get_data_ptr(b, &lengthB);
        if (!bytesA)
            lengthA = 0;
        if (!bytesB)
            lengthB = 0;
        return lengthA == lengthB &&
               (lengthA == 0 || std::memcmp(bytesA, bytesB, static_cast<std::size_t>(lengthA)) == 0);
    }
    case PLIST_REAL: {
        double valueA = 0, valueB = 0;
        plist_get_real_val(a, &valueA);
        plist_get_real_val(b, &valueB);
        if (likeness.anyNan && std::isnan(valueA) && std::isnan(valueB))
            return true;
        return BitsOf(valueA) == BitsOf(valueB);
    }
    case PLIST_DATE: {
        uint64_t bitsA = 0, bitsB = 0;
        if (!DateBits(a, &bitsA) || !DateBits(b, &bitsB))
            return false;
        if (likeness.datesToTheSecond && bitsA != bitsB)
            return std::floor(DoubleOf(bitsA)) == std::floor(DoubleOf(bitsB));
        return bitsA == bitsB;
    }
    case PLIST_UINT:
        if (likeness.integersByValue)
            return NumberOf(a) == NumberOf(b);
        return plist_compare_node_value(a, b) != 0;
    default:
        // Integers by value and width (a negative one differs from the
        // same bits read as unsigned), booleans, UIDs and keys.
        return plist_compare_node_value(a, b) != 0;
    }
}
}

bool DateBits(plist_t date, uint64_t* bits)
{
    // The library hands a date out as whole seconds (32 bits) and
    // microseconds; when a date made from those is the same date, that is
    // its value. Others (fractions finer than a microsecond, dates beyond
    // the 32-bit range, not-a-number) come from the library's own binary
    // form of the lone node, which holds the double.
    int32_t seconds = 0;
    int32_t micros = 0;
    plist_get_date_val(date, &seconds, &micros);
    PlistTree made(plist_new_date(seconds, micros));
    if (made && plist_compare_node_value(date, static_cast<plist_t>(made.get()))) {
        *bits = BitsOf(static_cast<double>(seconds) + static_cast<double>(micros) / 1000000.0);
        return true;
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(date, &bytes, &length);
    PlistBinBuffer owned(bytes);
    // "bplist00", then the date as the only object: its marker and 8 bytes.
    if (!bytes || length < 17 || static_cast<unsigned char>(bytes[8]) != 0x33)
        return false;
    uint64_t value = 0;
    for (int i = 9; i < 17; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    *bits = value;
    return true;
}

namespace
{
// True when the key node `key` may be "CF$UID": the library compares keys
// up to a zero byte, and tells nothing else apart. Compared node to node:
// plist_get_key_val aborts on a key holding a zero character.
bool MayBeUidKey(plist_t key)
{
    static const PlistTree holder = [] {
        plist_t dict = plist_new_dict();
        plist_dict_set_item(dict, "CF$UID", plist_new_bool(0));
        return PlistTree(dict);
    }();
    const plist_t uidKey = plist_dict_item_get_key(plist_dict_get_item(static_cast<plist_t>(holder.get()), "CF$UID"));
    return key && plist_compare_node_value(key, uidKey);
}
}

bool IsUidDict(plist_t node, uint64_t* value)
{
    if (plist_get_node_type(node) != PLIST_DICT)
        return false;
    plist_t item = nullptr;
    const uint32_t size = plist_dict_get_size(node);
    if (size == 1) {
        item = plist_dict_get_item(node, "CF$UID");
    } else if (size > 1) {
        // Only the binary form holds a key twice, which readers of the XML
        // form keep once, with its last value: every key must be "CF$UID".
        PlistEntries entries(node);
        std::string key;
        for (plist_t next = entries.Next(); next; next = entries.Next()) {
            const plist_t keyNode = plist_dict_item_get_key(next);
            if (!MayBeUidKey(keyNode) || !KeyText(keyNode, key) || key != "CF$UID")
                return false;
            item = next;
        }
    }
    if (!item || plist_get_node_type(item) != PLIST_UINT)
        return false;
    const Number number = NumberOf(item);
    *value = number.value;
    return !number.negative;
}

bool IsWideInteger(plist_t node)
{
    uint64_t value = 0;
    plist_get_uint_val(node, &value);
    // Only a wide node differs from a fresh one of the same value.
    PlistTree fresh(plist_new_uint(value));
    return fresh && !plist_compare_node_value(node, static_cast<plist_t>(fresh.get()));
}

bool KeyText(plist_t key, std::string& text)
{
    // The library's XML writer escapes "&", "<" and ">"; the predefined
    // entities are all decoded.
    const std::string xml = XmlOf(key);
    const std::size_t open = xml.find("<key>");
    const std::size_t close = xml.rfind("</key>");
    if (open == std::string::npos || close == std::string::npos || close < open + 5)
        return false;
    text.clear();
    for (std::size_t i = open + 5; i < close; ++i) {
        if (xml[i] != '&') {
            text.push_back(xml[i]);
            continue;
        }
        static const struct
        {
            std::string_view entity;
            char character;
        } kEntities[] = {{"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool known = false;
        for (const auto& e : kEntities)
            if (std::string_view(xml).substr(i, e.entity.size()) == e.entity) {
                text.push_back(e.character);
                i += e.entity.size() - 1;
                known = true;
                break;
            }
        if (!known)
            return false;
    }
    return true;
}

std::string XmlOf(plist_t tree)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree, &xml, &length);
    PlistXmlBuffer owned(xml);
    return xml ? std::string(xml, length) : std::string();
}

namespace
{
// A dictionary's entries, a repeated key once: at its first place, with its
// last value. Its keys hold no zero byte.
using Entries = std::vector<std::pair<std::string, plist_t>>;
Entries EntriesOnceByKey(plist_t dict)
{
    Entries values;
    std::unordered_map<std::string, std::size_t> places;
    PlistEntries entries(dict);
    for (;;) {
        char* key = nullptr;
        const plist_t value = entries.Next(&key);
        if (!value) {
            std::free(key);
            break;
        }
        std::string text(key ? key : "");
        std::free(key);
        const auto [at, added] = places.emplace(text, values.size());
        if (added)
            values.emplace_back(std::move(text), value);
        else
            values[at->second].second = value;
    }
    return values;
}
}

bool SameTree(plist_t a, plist_t b, const Likeness& likeness)
{
    // Containers being walked side by side, with their iterators, or with
    // the values of dictionaries whose repeated keys count once.
    struct Pair
    {
        Pair(plist_t x, plist_t y) : a(x), b(y) {}
        PlistEntries a, b;
        Entries listedA, listedB;
        std::size_t next = 0;
        bool listed = false;
    };
    std::vector<Pair> stack;
    // Compares two nodes; a pair of containers goes on the stack.
    auto compare = [&stack, &likeness](plist_t x, plist_t y) {
        const plist_type type = plist_get_node_type(x);
        if (type != plist_get_node_type(y)) {
            if (!likeness.uidsAsDicts)
                return false;
            uint64_t uid = 0, inDict = 0;
            if (type == PLIST_UID && IsUidDict(y, &inDict))
                plist_get_uid_val(x, &uid);
            else if (type == PLIST_DICT && plist_get_node_type(y) == PLIST_UID && IsUidDict(x, &inDict))
                plist_get_uid_val(y, &uid);
            else
                return false;
            return uid == inDict;
        }
        if (type != PLIST_ARRAY && type != PLIST_DICT)
            return SameScalar(x, y, type, likeness);
        const bool dict = type == PLIST_DICT;
        if (dict && likeness.repeatedKeysOnce && plist_dict_get_size(x) != plist_dict_get_size(y)) {
            Pair pair(x, y);
            pair.listedA = EntriesOnceByKey(x);
            pair.listedB = EntriesOnceByKey(y);
            if (pair.listedA.size() != pair.listedB.size())
                return false;
            pair.listed = true;
            stack.push_back(std::move(pair));
            return true;
        }
        if (dict ? plist_dict_get_size(x) != plist_dict_get_size(y)
                 : plist_array_get_size(x) != plist_array_get_size(y))
            return false;
        stack.emplace_back(x, y);
        return true;
    };
    bool same = compare(a, b);
    while (!stack.empty()) {
        Pair& top = stack.back();
        plist_t childA = nullptr, childB = nullptr;
        if (same && top.listed) {
            if (top.next < top.listedA.size()) {
                if (top.listedA[top.next].first != top.listedB[top.next].first) {
                    same = false;
                    continue;
                }
                childA = top.listedA[top.next].second;
                childB = top.listedB[top.next].second;
                ++top.next;
            }
        } else if (same) {
            childA = top.a.Next();
            childB = top.b.Next();
        }
        if (!childA || !childB) {
            same = same && !childA && !childB;
            stack.pop_back();
            continue;
        }
        if (top.a.IsDict() && !top.listed &&
            !plist_compare_node_value(plist_dict_item_get_key(childA), plist_dict_item_get_key(childB))) {
            same = false;
            continue;
        }
        // May push a pair: `top` is not used past here.
        if (!compare(childA, childB))
            same = false;
    }
    return same;
}
}
