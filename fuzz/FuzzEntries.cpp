/*
 * Shared helpers of the fuzz entries: the table of entries, found by name; the check that ends the
 * process; and scratch files in one temporary folder per process. The folder is made on the first
 * ScratchPath call, and its removal at normal exit is registered right after.
 */
#include "FuzzEntries.h"

#include <wx/string.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include <ftw.h>
#include <unistd.h>

namespace
{
// Called by nftw for each entry; with FTW_DEPTH a folder comes after its contents, so remove finds
// it already empty.
int RemoveEntry(const char* path, const struct stat*, int, struct FTW*)
{
    return remove(path);
}

// Made on first use, removed with everything in it at exit.
const std::string& ScratchFolder()
{
    static const std::string folder = [] {
        const char* base = std::getenv("TMPDIR");
        std::string path = std::string(base && *base ? base : "/tmp") + "/tavrel-fuzz-XXXXXX";
        // mkdtemp replaces the trailing XXXXXX in place, so the string's own writable buffer is
        // passed.
        if (!mkdtemp(path.data()))
            FuzzEntries::Check(false, "a scratch folder can be made");
        return path;
    }();
    static const bool cleanUp = [] {
        // FTW_PHYS removes symbolic links themselves instead of following them; 16 caps the
        // descriptors nftw holds open.
        return std::atexit([] { nftw(ScratchFolder().c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS); }) == 0;
    }();
    (void)cleanUp;
    return folder;
}
}

namespace FuzzEntries
{
const std::vector<Entry>& All()
{
    static const std::vector<Entry> entries{
        {"Base64", Base64, false},
        {"ContentDetection", ContentDetection, false},
        {"HexContent", HexContent, false},
        {"HexParsing", HexParsing, false},
        {"ListViewRows", ListViewRows, true},
        {"PlistConversion", PlistConversion, false, MutatePlist},
        {"XmlLongTexts", XmlLongTexts, false},
    };
    return entries;
}

const Entry* Find(const char* name)
{
    for (const Entry& entry : All())
        if (std::strcmp(entry.name, name) == 0)
            return &entry;
    return nullptr;
}

void Check(bool ok, const char* what)
{
    if (ok)
        return;
    std::fprintf(stderr, "Broken: %s\n", what);
    std::fflush(stderr);
    // abort skips atexit handlers, so the scratch folder of a failing input stays behind.
    std::abort();
}

std::string ScratchPath(const char* name)
{
    return ScratchFolder() + "/" + name;
}

void WriteBytes(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    Check(out.good(), "a scratch file can be written");
}

bool IsUtf8(const std::string& bytes)
{
    // Invalid input decodes to an empty string, so the round trip differs unless the bytes were
    // empty too.
    if (wxString::FromUTF8(bytes.data(), bytes.size()).utf8_string() != bytes)
        return false;
    // 0xED is a lead byte here; 0xA0 or more after it makes a surrogate.
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (static_cast<unsigned char>(bytes[i]) == 0xED && static_cast<unsigned char>(bytes[i + 1]) >= 0xA0)
            return false;
    return true;
}

std::string ReadBytes(const std::string& path, bool* exists)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as no bytes.
    if (exists)
        *exists = in.is_open();
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
}
