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
