#pragma once
// Owning handles for what libplist hands out: trees and serialised buffers.
#include <plist/plist.h>

#include <cstdlib>
#include <memory>

struct PlistTreeDeleter
{
    void operator()(void* tree) const { plist_free(static_cast<plist_t>(tree)); }
};
struct PlistXmlDeleter
{
    void operator()(char* text) const { plist_to_xml_free(text); }
};
struct PlistBinDeleter
{
    void operator()(char* bytes) const { plist_to_bin_free(bytes); }
};
struct CFreeDeleter
{
    void operator()(char* p) const { std::free(p); }
};

using PlistTree = std::unique_ptr<void, PlistTreeDeleter>;
using PlistXmlBuffer = std::unique_ptr<char, PlistXmlDeleter>;
using PlistBinBuffer = std::unique_ptr<char, PlistBinDeleter>;
using CBuffer = std::unique_ptr<char, CFreeDeleter>;

// The entries of a dictionary or array in order, through the library's
// iterator, which this owns. Walks keep these on a stack of their own: the
// library's trees may nest deeper than a walk may recurse.
class PlistEntries
{
public:
    explicit PlistEntries(plist_t container) : m_node(container), m_dict(plist_get_node_type(container) == PLIST_DICT)
    {
        if (m_dict)
            plist_dict_new_iter(container, reinterpret_cast<plist_dict_iter*>(&m_iter));
        else
            plist_array_new_iter(container, reinterpret_cast<plist_array_iter*>(&m_iter));
    }
    ~PlistEntries() { std::free(m_iter); }
    PlistEntries(PlistEntries&& other) noexcept : m_node(other.m_node), m_dict(other.m_dict), m_iter(other.m_iter)
    {
        other.m_iter = nullptr;
    }
    PlistEntries(const PlistEntries&) = delete;
    PlistEntries& operator=(const PlistEntries&) = delete;
    PlistEntries& operator=(PlistEntries&&) = delete;

    plist_t Node() const { return m_node; }
    bool IsDict() const { return m_dict; }

    // The next entry's value; null past the last. For a dictionary, `key`
    // (when given) receives a copy of the key's text the library makes (free
    // it with free()); the library aborts on a key holding a zero byte.
    plist_t Next(char** key = nullptr)
    {
        plist_t value = nullptr;
        if (m_dict)
            plist_dict_next_item(m_node, m_iter, key, &value);
        else
            plist_array_next_item(m_node, m_iter, &value);
        return value;
    }

private:
    plist_t m_node;
    bool m_dict;
    void* m_iter = nullptr;
};
