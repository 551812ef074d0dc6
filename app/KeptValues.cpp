#include "KeptValues.h"

#include "PlistTreeCompare.h"

#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

namespace KeptValues
{
namespace
{
class Merger
{
public:
    explicit Merger(bool zeroInKeys) : m_zeroInKeys(zeroInKeys) {}

    // The node to stand for `fresh`: a new one when a value below it is
    // kept from `read`, null when `fresh` can stay as it is. Recurses once a
    // level, which the readers' nesting limit keeps shallow.
    plist_t Merged(plist_t fresh, plist_t read)
    {
        const plist_type type = plist_get_node_type(fresh);
        if (type != PLIST_DICT && type != PLIST_ARRAY) {
            using PlistTreeCompare::SameTree;
            if (SameTree(fresh, read, PlistTreeCompare::kXmlLikeness) && !SameTree(fresh, read))
                return plist_copy(read);
            return nullptr;
        }
        if (plist_get_node_type(read) != type)
            return nullptr;
        return type == PLIST_ARRAY ? MergedArray(fresh, read) : MergedDict(fresh, read);
    }

private:
    plist_t MergedArray(plist_t fresh, plist_t read)
    {
        std::vector<std::pair<plist_t, plist_t>> items; // fresh, merged
        bool any = false;
        PlistEntries freshItems(fresh), readItems(read);
        for (plist_t item = freshItems.Next(); item; item = freshItems.Next()) {
            const plist_t old = readItems.Next();
            const plist_t merged = old ? Merged(item, old) : nullptr;
            any = any || merged;
            items.emplace_back(item, merged);
        }
        if (!any)
            return nullptr;
        const plist_t out = plist_new_array();
        for (const auto& [item, merged] : items)
            plist_array_append_item(out, merged ? merged : plist_copy(item));
        return out;
    }

    plist_t MergedDict(plist_t fresh, plist_t read)
    {
        // The library's own lookup by key takes time growing with the
        // dictionary: the old entries go into a table of our own.
        std::unordered_map<std::string, plist_t> old;
        PlistEntries readEntries(read);
        for (;;) {
            char* key = nullptr;
            const plist_t value = readEntries.Next(m_zeroInKeys ? nullptr : &key);
            if (!value) {
                std::free(key);
                break;
            }
            std::string text;
            if (m_zeroInKeys)
                PlistTreeCompare::KeyText(plist_dict_item_get_key(value), text);
            else if (key)
                text = key;
            std::free(key);
            old[text] = value;
        }
        struct Entry
        {
            std::string key;
            plist_t fresh, merged;
        };
        std::vector<Entry> entries;
        bool any = false;
        PlistEntries freshEntries(fresh);
        for (;;) {
            char* key = nullptr;
            const plist_t value = freshEntries.Next(&key); // text read from XML holds no zero byte
            if (!value) {
                std::free(key);
                break;
            }
            Entry entry{key ? key : "", value, nullptr};
            std::free(key);
            const auto found = old.find(entry.key);
            if (found != old.end())
                entry.merged = Merged(value, found->second);
            any = any || entry.merged;
            entries.push_back(std::move(entry));
        }
        if (!any)
            return nullptr;
        const plist_t out = plist_new_dict();
        for (const Entry& entry : entries)
            plist_dict_set_item(out, entry.key.c_str(), entry.merged ? entry.merged : plist_copy(entry.fresh));
        return out;
    }

    const bool m_zeroInKeys;
};
}

void Keep(PlistLibrary::Document& fresh, const PlistLibrary::Document& read)
{
    if (!fresh || !read)
        return;
    const plist_t merged = Merger(read.zeroInKeys).Merged(fresh.Root(), read.Root());
    if (merged)
        fresh.tree.reset(merged);
}
}
