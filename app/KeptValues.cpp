#include "KeptValues.h"

#include "ElementAlignment.h"
#include "PlistTreeCompare.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace KeptValues
{
namespace
{
using PlistTreeCompare::kXmlLikeness;
using PlistTreeCompare::SameTree;

uint64_t Mix(uint64_t hash, uint64_t value)
{
    // splitmix64's finaliser over the running hash and the next value.
    uint64_t z = hash ^ (value + 0x9e3779b97f4a7c15ULL + (hash << 6) + (hash >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

uint64_t HashOf(std::string_view bytes)
{
    return std::hash<std::string_view>()(bytes);
}

// The value elements of an XML text, counted as the library reads them:
// in all, and those whose start tag lies wholly in its first `front` bytes
// or that begin in its last `back`.
struct TextElements
{
    std::size_t all = 0, before = 0, after = 0;
};

TextElements CountElements(const TextEdits& edits)
{
    static const std::string_view kValues[] = {"dict", "array", "string", "integer", "real",
                                               "date", "data",  "true",   "false"};
    TextElements counted;
    const std::string_view text(edits.text, edits.length);
    const std::size_t tail = edits.length - std::min(edits.back, edits.length);
    auto skipTo = [&](std::size_t from, std::string_view end) {
        const std::size_t at = text.find(end, from);
        return at == std::string_view::npos ? text.size() : at + end.size();
    };
    for (std::size_t at = text.find('<'); at < text.size(); at = text.find('<', at)) {
        const std::string_view rest = text.substr(at);
        if (rest.substr(0, 4) == "<!--") {
            at = skipTo(at + 4, "-->");
            continue;
        }
        if (rest.substr(0, 9) == "<![CDATA[") {
            at = skipTo(at + 9, "]]>");
            continue;
        }
        if (rest.substr(0, 2) == "<?") {
            at = skipTo(at + 2, "?>");
            continue;
        }
        const std::size_t start = at++;
        for (const std::string_view name : kValues) {
            if (rest.size() <= name.size() + 1 || rest.substr(1, name.size()) != name)
                continue;
            const char next = rest[name.size() + 1];
            if (next != '>' && next != '/' && next != ' ' && next != '\t' && next != '\n' && next != '\r')
                continue;
            ++counted.all;
            const std::size_t close = text.find('>', start);
            if (close != std::string_view::npos && close < edits.front)
                ++counted.before;
            if (start >= tail)
                ++counted.after;
            break;
        }
    }
    return counted;
}

class Merger
{
public:
    explicit Merger(bool zeroInKeys) : m_zeroInKeys(zeroInKeys) {}

    // Where the text was left as it was: the first `before` and the last
    // `after` value elements of the text read stand for the same ones of
    // the text the values were read with.
    void Anchor(plist_t fresh, plist_t read, const TextElements& elements)
    {
        m_freshAll = ElementsOf(fresh, false);
        m_readAll = ElementsOf(read, m_zeroInKeys);
        if (elements.all != m_freshAll)
            return; // the text holds what the library does not keep: no place can be trusted
        m_before = elements.before;
        m_after = elements.after;
    }

    // The node to stand for `fresh`: a new one when a value below it is
    // kept from `read`, null when `fresh` can stay as it is. `freshAt` and
    // `readAt` are their places among the value elements of their texts.
    // Recurses once a level, which the readers' nesting limit keeps shallow.
    plist_t Merged(plist_t fresh, plist_t read, std::size_t freshAt, std::size_t readAt)
    {
        const plist_type type = plist_get_node_type(fresh);
        if (type != PLIST_DICT && type != PLIST_ARRAY) {
            if (SameTree(fresh, read, kXmlLikeness) && !SameTree(fresh, read))
                return plist_copy(read);
            return nullptr;
        }
        if (plist_get_node_type(read) != type)
            return nullptr;
        return type == PLIST_ARRAY ? MergedArray(fresh, read, freshAt, readAt)
                                   : MergedDict(fresh, read, freshAt, readAt);
    }

private:
    struct Child
    {
        std::string key;
        plist_t value;
        std::size_t at; // among the value elements of the text
    };

    // A container's entries, with their keys for a dictionary.
    std::vector<Child> ChildrenOf(plist_t container, std::size_t at, bool zeroInKeys)
    {
        std::vector<Child> children;
        PlistEntries entries(container);
        const bool dict = entries.IsDict();
        children.reserve(dict ? plist_dict_get_size(container) : plist_array_get_size(container));
        ++at;
        for (;;) {
            Child child{std::string(), nullptr, at};
            child.value = NextEntry(entries, dict, zeroInKeys, child.key);
            if (!child.value)
                break;
            at += ElementsOf(child.value, zeroInKeys);
            children.push_back(std::move(child));
        }
        return children;
    }

    // The next entry of a container, and in a dictionary its key (read
    // whole when a key may hold a zero character); null after the last.
    static plist_t NextEntry(PlistEntries& entries, bool dict, bool zeroInKeys, std::string& keyText)
    {
        char* key = nullptr;
        const plist_t value = entries.Next(dict && !zeroInKeys ? &key : nullptr);
        if (value && dict && zeroInKeys)
            PlistTreeCompare::KeyText(plist_dict_item_get_key(value), keyText);
        else if (value && key)
            keyText = key;
        std::free(key);
        return value;
    }

    // How many value elements a node is in XML text: a UID is a dictionary
    // holding an integer. Remembered for containers.
    std::size_t ElementsOf(plist_t node, bool zeroInKeys)
    {
        const plist_type type = plist_get_node_type(node);
        uint64_t uid = 0;
        if (type == PLIST_UID || (type == PLIST_DICT && PlistTreeCompare::IsUidDict(node, &uid)))
            return 2;
        if (type != PLIST_DICT && type != PLIST_ARRAY)
            return 1;
        const auto known = m_elements.find(node);
        if (known != m_elements.end())
            return known->second;
        std::size_t elements = 1;
        PlistEntries entries(node);
        for (plist_t value = entries.Next(); value; value = entries.Next())
            elements += ElementsOf(value, zeroInKeys);
        m_elements.emplace(node, elements);
        return elements;
    }

    // A hash of what a node looks like in XML: equal for values the XML
    // form cannot tell apart. Remembered for containers, whose look is asked
    // for at every level above them.
    uint64_t LookOf(plist_t node, bool zeroInKeys)
    {
        uint64_t uid = 0;
        switch (plist_get_node_type(node)) {
        case PLIST_DICT:
            if (PlistTreeCompare::IsUidDict(node, &uid))
                return Mix(PLIST_UID, uid);
            [[fallthrough]];
        case PLIST_ARRAY: {
            const auto known = m_looks.find(node);
            if (known != m_looks.end())
                return known->second;
            uint64_t look = plist_get_node_type(node);
            PlistEntries entries(node);
            const bool dict = entries.IsDict();
            std::string keyText;
            while (const plist_t value = NextEntry(entries, dict, zeroInKeys, keyText))
                look = Mix(Mix(look, dict ? HashOf(keyText) : 0), LookOf(value, zeroInKeys));
            m_looks.emplace(node, look);
            return look;
        }
        case PLIST_STRING:
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_node_type(node) == PLIST_STRING ? plist_get_string_ptr(node, &length)
                                                                           : plist_get_data_ptr(node, &length);
            return Mix(plist_get_node_type(node), bytes ? HashOf(std::string_view(bytes, length)) : 0);
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            uint64_t bits = 0;
            if (!std::isnan(value))
                std::memcpy(&bits, &value, sizeof bits);
            return Mix(PLIST_REAL, bits);
        }
        case PLIST_DATE: {
            uint64_t bits = 0;
            PlistTreeCompare::DateBits(node, &bits);
            double seconds = 0;
            std::memcpy(&seconds, &bits, sizeof seconds);
            seconds = std::floor(seconds);
            std::memcpy(&bits, &seconds, sizeof bits);
            return Mix(PLIST_DATE, bits);
        }
        case PLIST_UINT:
            plist_get_uint_val(node, &uid);
            return Mix(PLIST_UINT, uid);
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            return Mix(PLIST_BOOLEAN, value);
        }
        case PLIST_UID:
            plist_get_uid_val(node, &uid);
            return Mix(PLIST_UID, uid);
        default:
            return plist_get_node_type(node);
        }
    }

    plist_t MergedArray(plist_t fresh, plist_t read, std::size_t freshAt, std::size_t readAt)
    {
        const std::vector<Child> freshItems = ChildrenOf(fresh, freshAt, false);
        const std::vector<Child> readItems = ChildrenOf(read, readAt, m_zeroInKeys);

        // The elements that lie wholly in the text before the edit, or
        // after it, are where they were.
        const std::size_t both = std::min(freshItems.size(), readItems.size());
        std::size_t front = 0, back = 0;
        while (front < both && freshItems[front].at < m_before && readItems[front].at == freshItems[front].at)
            ++front;
        while (back < both - front) {
            const Child& freshItem = freshItems[freshItems.size() - 1 - back];
            const Child& readItem = readItems[readItems.size() - 1 - back];
            if (m_after == 0 || freshItem.at + m_after < m_freshAll ||
                m_freshAll - freshItem.at != m_readAll - readItem.at)
                break;
            ++back;
        }

        // What the others look like; those known need no look.
        std::vector<uint64_t> freshLooks(freshItems.size()), readLooks(readItems.size());
        for (std::size_t j = front; j + back < freshItems.size(); ++j)
            freshLooks[j] = LookOf(freshItems[j].value, false);
        for (std::size_t i = front; i + back < readItems.size(); ++i)
            readLooks[i] = LookOf(readItems[i].value, m_zeroInKeys);
        const std::vector<std::size_t> from = ElementAlignment::Align(readLooks, freshLooks, front, back);
        const std::vector<plist_t> merged = MergedChildren(freshItems, readItems, from);
        if (merged.empty())
            return nullptr;
        const plist_t out = plist_new_array();
        for (std::size_t j = 0; j < freshItems.size(); ++j)
            plist_array_append_item(out, merged[j] ? merged[j] : plist_copy(freshItems[j].value));
        return out;
    }

    // Each new child merged with the old one it was matched to (null where
    // nothing of the old one is kept); empty when nothing is kept at all.
    std::vector<plist_t> MergedChildren(const std::vector<Child>& fresh, const std::vector<Child>& read,
                                        const std::vector<std::size_t>& from)
    {
        std::vector<plist_t> merged(fresh.size(), nullptr);
        bool any = false;
        for (std::size_t j = 0; j < fresh.size(); ++j) {
            if (from[j] == ElementAlignment::kNone)
                continue;
            const Child& old = read[from[j]];
            merged[j] = Merged(fresh[j].value, old.value, fresh[j].at, old.at);
            any = any || merged[j];
        }
        if (!any)
            merged.clear();
        return merged;
    }

    plist_t MergedDict(plist_t fresh, plist_t read, std::size_t freshAt, std::size_t readAt)
    {
        // The library's own lookup by key takes time growing with the
        // dictionary: the old entries go into a table of our own. A key
        // held twice counts with its last value, as the XML readers take it.
        const std::vector<Child> readEntries = ChildrenOf(read, readAt, m_zeroInKeys);
        std::unordered_map<std::string, std::size_t> byKey;
        for (std::size_t i = 0; i < readEntries.size(); ++i)
            byKey[readEntries[i].key] = i;
        const std::vector<Child> freshEntries = ChildrenOf(fresh, freshAt, false);
        std::vector<std::size_t> from(freshEntries.size(), ElementAlignment::kNone);
        std::vector<bool> used(readEntries.size(), false);
        for (std::size_t j = 0; j < freshEntries.size(); ++j) {
            const auto found = byKey.find(freshEntries[j].key);
            if (found == byKey.end())
                continue;
            from[j] = found->second;
            used[found->second] = true;
        }
        // A key the user renamed: an old key no longer there, whose value
        // looks as the new key's does.
        std::unordered_map<uint64_t, std::vector<std::size_t>> gone;
        for (std::size_t i = readEntries.size(); i-- > 0;)
            if (!used[i] && byKey.at(readEntries[i].key) == i) // a key held twice: its last value
                gone[LookOf(readEntries[i].value, m_zeroInKeys)].push_back(i);
        if (!gone.empty())
            for (std::size_t j = 0; j < freshEntries.size(); ++j) {
                if (from[j] != ElementAlignment::kNone)
                    continue;
                const auto found = gone.find(LookOf(freshEntries[j].value, false));
                if (found == gone.end() || found->second.empty())
                    continue;
                from[j] = found->second.back();
                found->second.pop_back();
            }

        const std::vector<plist_t> merged = MergedChildren(freshEntries, readEntries, from);
        if (merged.empty())
            return nullptr;
        const plist_t out = plist_new_dict();
        for (std::size_t j = 0; j < freshEntries.size(); ++j)
            plist_dict_set_item(out, freshEntries[j].key.c_str(),
                                merged[j] ? merged[j] : plist_copy(freshEntries[j].value));
        return out;
    }

    const bool m_zeroInKeys;
    std::unordered_map<plist_t, uint64_t> m_looks;
    std::unordered_map<plist_t, std::size_t> m_elements;
    std::size_t m_before = 0, m_after = 0, m_freshAll = 0, m_readAll = 0;
};
}

void Keep(PlistLibrary::Document& fresh, const PlistLibrary::Document& read, const TextEdits* edits)
{
    if (!fresh || !read)
        return;
    Merger merger(read.zeroInKeys);
    if (edits && edits->text)
        merger.Anchor(fresh.Root(), read.Root(), CountElements(*edits));
    const plist_t merged = merger.Merged(fresh.Root(), read.Root(), 0, 0);
    if (merged)
        fresh.tree.reset(merged);
}
}
