#include "KeptValues.h"

#include "ElementAlignment.h"
#include "PlistTreeCompare.h"

#include <algorithm>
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

class Merger
{
public:
    Merger(const PlistLibrary::Document& read, Origins* origins) : m_zeroInKeys(read.zeroInKeys), m_origins(origins)
    {
    }

    // Learns which old element each element of the text stands for; the
    // origins are set aside when they do not fit `fresh`.
    void Prepare(plist_t fresh, plist_t read)
    {
        if (!m_origins)
            return;
        if (ElementsOf(fresh, false) != m_origins->size()) {
            m_origins = nullptr;
            return;
        }
        m_readSlots.assign(ElementsOf(read, m_zeroInKeys), nullptr);
        std::size_t at = 0;
        FillSlots(read, at);
        m_claimed.assign(m_readSlots.size(), false);
        for (const Origin& origin : *m_origins)
            if (origin.state != Origin::State::Unknown && origin.element < m_claimed.size())
                m_claimed[origin.element] = true;
    }

    // How many value elements `node` is in XML text.
    std::size_t Count(plist_t node) { return ElementsOf(node, m_zeroInKeys); }

    // The node to stand for `fresh`: a new one when a value below it is
    // kept from an old one, null when `fresh` can stay as it is. `freshAt` is
    // its place among the value elements of its text; `read`, at `readAt`
    // among those of the old text, is the old node it was matched to by
    // look (null for none), which counts where nothing is known of it.
    // Recurses once a level, which the readers' nesting limit keeps shallow.
    plist_t Merged(plist_t fresh, std::size_t freshAt, plist_t read, std::size_t readAt)
    {
        Origin* origin = m_origins ? &(*m_origins)[freshAt] : nullptr;
        const bool unknown = !origin || origin->state == Origin::State::Unknown;
        if (!unknown) {
            const bool same = origin->state == Origin::State::Same && origin->element < m_readSlots.size();
            read = same ? m_readSlots[origin->element] : nullptr;
            readAt = same ? origin->element : 0;
        }
        const plist_type type = plist_get_node_type(fresh);
        if (type != PLIST_DICT && type != PLIST_ARRAY) {
            const bool twoElements = ElementsOf(fresh, false) == 2; // a UID
            if (read && !unknown && twoElements && !InnerSame(freshAt, readAt))
                read = nullptr; // its integer was changed
            const bool alike = read && SameTree(fresh, read, kXmlLikeness);
            if (unknown && origin)
                Decide(freshAt, read ? readAt : Origin::kNone, alike, twoElements);
            if (alike && !SameTree(fresh, read))
                return plist_copy(read);
            return nullptr;
        }
        if (read && plist_get_node_type(read) != type)
            read = nullptr;
        if (unknown && origin)
            Decide(freshAt, read ? readAt : Origin::kNone, read != nullptr, false);
        // Only where nothing is known of the container are its elements
        // matched by look: in a followed one, an element not followed is new.
        const bool byLook = unknown && read;
        return type == PLIST_ARRAY ? MergedArray(fresh, freshAt, read, readAt, byLook)
                                   : MergedDict(fresh, freshAt, read, readAt, byLook);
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

    // The old children matched to `fresh`'s by look: in an array as a diff
    // aligns lines, between the children known to be old ones.
    plist_t MergedArray(plist_t fresh, std::size_t freshAt, plist_t read, std::size_t readAt, bool byLook)
    {
        const std::vector<Child> freshItems = ChildrenOf(fresh, freshAt, false);
        std::vector<const Child*> matched(freshItems.size(), nullptr);
        std::vector<Child> readItems;
        if (byLook) {
            readItems = ChildrenOf(read, readAt, m_zeroInKeys);
            std::vector<std::size_t> known;
            std::vector<bool> taken;
            KnownChildren(freshItems, readItems, known, taken);
            // What the others look like; those known need no look.
            std::vector<uint64_t> freshLooks(freshItems.size()), readLooks(readItems.size());
            for (std::size_t j = 0; j < freshItems.size(); ++j)
                if (known.empty() || known[j] == ElementAlignment::kNone)
                    freshLooks[j] = LookOf(freshItems[j].value, false);
            for (std::size_t i = 0; i < readItems.size(); ++i)
                if (taken.empty() || !taken[i])
                    readLooks[i] = LookOf(readItems[i].value, m_zeroInKeys);
            const std::vector<std::size_t> from = ElementAlignment::Align(readLooks, freshLooks, known, taken);
            for (std::size_t j = 0; j < freshItems.size(); ++j)
                if (from[j] != ElementAlignment::kNone)
                    matched[j] = &readItems[from[j]];
        }
        const std::vector<plist_t> merged = MergedChildren(freshItems, matched);
        if (merged.empty())
            return nullptr;
        const plist_t out = plist_new_array();
        for (std::size_t j = 0; j < freshItems.size(); ++j)
            plist_array_append_item(out, merged[j] ? merged[j] : plist_copy(freshItems[j].value));
        return out;
    }

    // For the alignment of an array's children: the fresh ones known to be
    // old ones of `readItems` (their index) or of something else (kTaken),
    // and the old ones another element is known to be.
    void KnownChildren(const std::vector<Child>& freshItems, const std::vector<Child>& readItems,
                       std::vector<std::size_t>& known, std::vector<bool>& taken) const
    {
        if (!m_origins)
            return;
        known.assign(freshItems.size(), ElementAlignment::kNone);
        taken.assign(readItems.size(), false);
        std::vector<bool> pinned(readItems.size(), false);
        for (std::size_t j = 0; j < freshItems.size(); ++j) {
            const Origin& origin = (*m_origins)[freshItems[j].at];
            if (origin.state == Origin::State::Unknown)
                continue;
            const std::size_t i = IndexOf(readItems, origin.element);
            known[j] = i == ElementAlignment::kNone ? ElementAlignment::kTaken : i;
            if (i != ElementAlignment::kNone)
                pinned[i] = true;
        }
        for (std::size_t i = 0; i < readItems.size(); ++i)
            taken[i] = !pinned[i] && m_claimed[readItems[i].at];
    }

    // The index of the child at `element` among the text's elements, or kNone.
    static std::size_t IndexOf(const std::vector<Child>& children, uint32_t element)
    {
        const auto found = std::lower_bound(children.begin(), children.end(), element,
                                            [](const Child& child, uint32_t at) { return child.at < at; });
        return found != children.end() && found->at == element ? static_cast<std::size_t>(found - children.begin())
                                                                : ElementAlignment::kNone;
    }

    // Each fresh child merged with the old one its origin names, or the one
    // matched to it by look; empty when nothing is kept at all.
    std::vector<plist_t> MergedChildren(const std::vector<Child>& fresh, const std::vector<const Child*>& matched)
    {
        std::vector<plist_t> merged(fresh.size(), nullptr);
        bool any = false;
        for (std::size_t j = 0; j < fresh.size(); ++j) {
            const Child* old = matched[j];
            merged[j] = Merged(fresh[j].value, fresh[j].at, old ? old->value : nullptr, old ? old->at : 0);
            any = any || merged[j];
        }
        if (!any)
            merged.clear();
        return merged;
    }

    // The old entries matched to `fresh`'s by look: by key, and an old key no
    // longer there by its value.
    plist_t MergedDict(plist_t fresh, std::size_t freshAt, plist_t read, std::size_t readAt, bool byLook)
    {
        const std::vector<Child> freshEntries = ChildrenOf(fresh, freshAt, false);
        std::vector<const Child*> matched(freshEntries.size(), nullptr);
        std::vector<Child> readEntries;
        if (byLook) {
            readEntries = ChildrenOf(read, readAt, m_zeroInKeys);
            MatchEntries(freshEntries, readEntries, matched);
        }
        const std::vector<plist_t> merged = MergedChildren(freshEntries, matched);
        if (merged.empty())
            return nullptr;
        const plist_t out = plist_new_dict();
        for (std::size_t j = 0; j < freshEntries.size(); ++j)
            plist_dict_set_item(out, freshEntries[j].key.c_str(),
                                merged[j] ? merged[j] : plist_copy(freshEntries[j].value));
        return out;
    }

    void MatchEntries(const std::vector<Child>& freshEntries, const std::vector<Child>& readEntries,
                      std::vector<const Child*>& matched)
    {
        // The library's own lookup by key takes time growing with the
        // dictionary: the old entries go into a table of our own. A key
        // held twice counts with its last value, as the XML readers take it.
        std::unordered_map<std::string, std::size_t> byKey;
        for (std::size_t i = 0; i < readEntries.size(); ++i)
            byKey[readEntries[i].key] = i;
        // Old entries another element is known to be take no part.
        std::vector<bool> used(readEntries.size(), false);
        for (std::size_t i = 0; i < readEntries.size(); ++i)
            used[i] = m_origins && m_claimed[readEntries[i].at];
        std::vector<bool> open(freshEntries.size(), false);
        for (std::size_t j = 0; j < freshEntries.size(); ++j) {
            open[j] = !m_origins || (*m_origins)[freshEntries[j].at].state == Origin::State::Unknown;
            if (!open[j])
                continue;
            const auto found = byKey.find(freshEntries[j].key);
            if (found == byKey.end() || used[found->second])
                continue;
            matched[j] = &readEntries[found->second];
            used[found->second] = true;
            open[j] = false;
        }
        // A key the user renamed: an old key no longer there, whose value
        // looks as the new key's does.
        std::unordered_map<uint64_t, std::vector<std::size_t>> gone;
        for (std::size_t i = readEntries.size(); i-- > 0;)
            if (!used[i] && byKey.at(readEntries[i].key) == i) // a key held twice: its last value
                gone[LookOf(readEntries[i].value, m_zeroInKeys)].push_back(i);
        if (gone.empty())
            return;
        for (std::size_t j = 0; j < freshEntries.size(); ++j) {
            if (!open[j])
                continue;
            const auto found = gone.find(LookOf(freshEntries[j].value, false));
            if (found == gone.end() || found->second.empty())
                continue;
            matched[j] = &readEntries[found->second.back()];
            found->second.pop_back();
        }
    }

    // The read node at each place among the value elements of its text.
    void FillSlots(plist_t node, std::size_t& at)
    {
        m_readSlots[at] = node;
        const plist_type type = plist_get_node_type(node);
        uint64_t uid = 0;
        if ((type != PLIST_DICT && type != PLIST_ARRAY) ||
            (type == PLIST_DICT && PlistTreeCompare::IsUidDict(node, &uid))) {
            at += ElementsOf(node, m_zeroInKeys);
            return;
        }
        ++at;
        PlistEntries entries(node);
        for (plist_t value = entries.Next(); value; value = entries.Next())
            FillSlots(value, at);
    }

    // Whether the integer inside the UID at `freshAt` is still the one
    // inside the old one at `readAt`.
    bool InnerSame(std::size_t freshAt, std::size_t readAt) const
    {
        const Origin& inner = (*m_origins)[freshAt + 1];
        return inner.state == Origin::State::Same && inner.element == readAt + 1;
    }

    // What was found for an element nothing was known of: the old one it is
    // (kNone for none), and whether it is as that was.
    void Decide(std::size_t freshAt, uint32_t element, bool same, bool twoElements)
    {
        const Origin decided{element, element != Origin::kNone && same ? Origin::State::Same : Origin::State::Written};
        (*m_origins)[freshAt] = decided;
        if (twoElements)
            (*m_origins)[freshAt + 1] = {element == Origin::kNone ? element : element + 1, decided.state};
    }

    const bool m_zeroInKeys;
    Origins* m_origins;
    // The read nodes by their place among the value elements of the old
    // text (null for the integer inside a UID), and which of them a value
    // element of the new text is known to be.
    std::vector<plist_t> m_readSlots;
    std::vector<bool> m_claimed;
    std::unordered_map<plist_t, uint64_t> m_looks;
    std::unordered_map<plist_t, std::size_t> m_elements;
};
}

std::size_t ElementCount(const PlistLibrary::Document& document)
{
    if (!document)
        return 0;
    Merger merger(document, nullptr);
    return merger.Count(document.Root());
}

void Keep(PlistLibrary::Document& fresh, const PlistLibrary::Document& read, Origins* origins)
{
    if (!fresh || !read)
        return;
    Merger merger(read, origins);
    merger.Prepare(fresh.Root(), read.Root());
    const plist_t merged = merger.Merged(fresh.Root(), 0, read.Root(), 0);
    if (merged)
        fresh.tree.reset(merged);
}
}
