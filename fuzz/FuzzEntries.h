#pragma once
// The entry points of the fuzz targets. Each takes one input of any bytes,
// drives one part of the program with it and checks what must hold whatever
// the input; a broken promise ends the process, as a crash does, so the
// fuzzer keeps the input. The regression test feeds the inputs kept in
// tests/fuzz-regressions/<name>/ to the same functions.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace FuzzEntries
{
using RunFn = void (*)(const std::uint8_t* data, std::size_t size);
// The fuzzer's own mutation of an input in place: its new size.
using DefaultMutateFn = std::size_t (*)(std::uint8_t* data, std::size_t size, std::size_t maxSize);
// An entry's mutation of an input in place (at most `maxSize` bytes), which
// may leave it to `fallback`: its new size.
using MutateFn = std::size_t (*)(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                                 DefaultMutateFn fallback);

struct Entry
{
    const char* name;
    RunFn run;
    // The entry builds windows: the toolkit must be started on a display.
    bool needsDisplay;
    // Mutations of its own besides the fuzzer's, or null.
    MutateFn mutate = nullptr;
};

const std::vector<Entry>& All();
// The entry called `name`, or null.
const Entry* Find(const char* name);

// Ends the process with `what` on standard error unless `ok`.
void Check(bool ok, const char* what);

// A path in the process's own scratch folder, removed when the process ends.
std::string ScratchPath(const char* name);
void WriteBytes(const std::string& path, const void* data, std::size_t size);
// True when the bytes are UTF-8 that stands for Unicode characters: the
// toolkit's decoder, which this uses, also lets encoded surrogates through.
bool IsUtf8(const std::string& bytes);
// The file's bytes; `exists` (when given) tells whether it could be read.
std::string ReadBytes(const std::string& path, bool* exists = nullptr);

void PlistConversion(const std::uint8_t* data, std::size_t size);
// Now and then a binary list with its offsets and references rewritten in
// other sizes (the library reads 1 to 255 bytes), or only the sizes its
// trailer names changed; else the fuzzer's mutation.
std::size_t MutatePlist(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                        DefaultMutateFn fallback);
// Part of PlistConversion: our binary writer against the library's.
void CompareBinaryWriters(const std::uint8_t* data, std::size_t size);
// Part of PlistConversion: our XML writer against the library's.
void CompareXmlWriters(const std::uint8_t* data, std::size_t size);
// Part of PlistConversion: our reading of XML text against the library's.
void CompareXmlReadings(const std::uint8_t* data, std::size_t size);
void Base64(const std::uint8_t* data, std::size_t size);
void ContentDetection(const std::uint8_t* data, std::size_t size);
void ListViewRows(const std::uint8_t* data, std::size_t size);
void HexContent(const std::uint8_t* data, std::size_t size);
void HexParsing(const std::uint8_t* data, std::size_t size);
void XmlLongTexts(const std::uint8_t* data, std::size_t size);
}
