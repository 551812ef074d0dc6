#include "PlistTreeCompare.h"

#include <cstdlib>
#include <cstring>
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

bool SameScalar(plist_t a, plist_t b, plist_type type)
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
        return BitsOf(valueA) == BitsOf(valueB);
    }
    case PLIST_DATE: {
        uint64_t bitsA = 0, bitsB = 0;
        return DateBits(a, &bitsA) && DateBits(b, &bitsB) && bitsA == bitsB;
    }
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

std::string XmlOf(plist_t tree)
{
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(tree, &xml, &length);
    PlistXmlBuffer owned(xml);
    return xml ? std::string(xml, length) : std::string();
}

bool SameTree(plist_t a, plist_t b)
{
    // Containers being walked side by side, with their iterators.
    struct Pair
    {
        plist_t a, b;
        bool dict;
        void* iterA = nullptr;
        void* iterB = nullptr;
    };
    std::vector<Pair> stack;
    // Compares two nodes; a pair of containers goes on the stack.
    auto compare = [&stack](plist_t x, plist_t y) {
        const plist_type type = plist_get_node_type(x);
        if (type != plist_get_node_type(y))
            return false;
        if (type != PLIST_ARRAY && type != PLIST_DICT)
            return SameScalar(x, y, type);
        const bool dict = type == PLIST_DICT;
        if (dict ? plist_dict_get_size(x) != plist_dict_get_size(y)
                 : plist_array_get_size(x) != plist_array_get_size(y))
            return false;
        stack.push_back(Pair{x, y, dict});
        Pair& top = stack.back();
        if (dict) {
            plist_dict_new_iter(x, reinterpret_cast<plist_dict_iter*>(&top.iterA));
            plist_dict_new_iter(y, reinterpret_cast<plist_dict_iter*>(&top.iterB));
        } else {
            plist_array_new_iter(x, reinterpret_cast<plist_array_iter*>(&top.iterA));
            plist_array_new_iter(y, reinterpret_cast<plist_array_iter*>(&top.iterB));
        }
        return true;
    };
    bool same = compare(a, b);
    while (!stack.empty()) {
        Pair& top = stack.back();
        plist_t childA = nullptr, childB = nullptr;
        if (same) {
            if (top.dict) {
                plist_dict_next_item(top.a, top.iterA, nullptr, &childA);
                plist_dict_next_item(top.b, top.iterB, nullptr, &childB);
            } else {
                plist_array_next_item(top.a, top.iterA, &childA);
                plist_array_next_item(top.b, top.iterB, &childB);
            }
        }
        if (!childA || !childB) {
            same = same && !childA && !childB;
            std::free(top.iterA);
            std::free(top.iterB);
            stack.pop_back();
            continue;
        }
        if (top.dict &&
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
