#include "CPlistXml.h"

#include "BinaryPlistWriter.h"
#include "FileWriter.h"
#include "PlistDepth.h"
#include "PlistZeroBytes.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
// libplist takes 32-bit lengths; anything longer cannot be a property list.
bool FitsLibplist(std::size_t length)
{
    return length <= std::numeric_limits<uint32_t>::max();
}

// The XML text of a binary property list, or null when it does not parse.
PlistXmlBuffer BinaryToXml(const char* data, std::size_t length, uint32_t* xmlLength)
{
    *xmlLength = 0;
    if (!FitsLibplist(length))
        return nullptr;
    plist_t raw = nullptr;
    plist_from_bin(data, static_cast<uint32_t>(length), &raw);
    PlistTree tree(raw);
    if (!tree)
        return nullptr;
    char* xml = nullptr;
    plist_to_xml(static_cast<plist_t>(tree.get()), &xml, xmlLength);
    return PlistXmlBuffer(xml);
}

bool IsBinary(const char* data, std::size_t length)
{
    return FitsLibplist(length) && plist_is_binary(data, static_cast<uint32_t>(length));
}

// A serialised tree; owns its buffer.
struct Serialised
{
    std::unique_ptr<char, void (*)(char*)> bytes{nullptr, [](char*) {}};
    uint32_t length = 0;
};

// Serialises `tree` in `format`: XML for PLIST_FILE_XML, binary otherwise.
// `fromBinary` tells that the tree was read from the binary form. No bytes
// when the binary form would not hold the tree whole.
Serialised Serialise(plist_t tree, int format, bool fromBinary)
{
    Serialised out;
    char* bytes = nullptr;
    if (format == PLIST_FILE_XML) {
        plist_to_xml(tree, &bytes, &out.length);
        out.bytes = decltype(out.bytes)(bytes, [](char* p) { plist_to_xml_free(p); });
    } else {
        // Not the library's writer: it takes time growing with the square
        // of the document. What ours writes is read back by the library
        // and compared with the tree: a file nobody could open again, or
        // one holding less than the document, is not written as a success.
        BinaryPlistWriter::Output binary = BinaryPlistWriter::Write(tree, fromBinary);
        out.length = static_cast<uint32_t>(binary.length);
        out.bytes = decltype(out.bytes)(binary.bytes.release(), [](char* p) { std::free(p); });
    }
    if (!out.bytes)
        out.length = 0;
    return out;
}

bool ReadWholeFile(const wxString& path, std::vector<char>& bytes, MessageSink& messages)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return false;

    wxFile file;
    {
        wxLogNull quiet;
        if (!file.Open(path, wxFile::read)) {
            messages.Show("Can't open file:\n" + path);
            return false;
        }
    }
    const wxFileOffset length = file.Length();
    if (length <= 0) {
        messages.Show(_("File is empty."));
        return false;
    }
    try {
        bytes.resize(static_cast<std::size_t>(length));
    } catch (const std::exception&) {
        messages.Show("Out of memory when reading:\n" + path);
        return false;
    }
    std::size_t done = 0;
    {
        wxLogNull quiet;
        while (done < bytes.size()) {
            const ssize_t n = file.Read(bytes.data() + done, bytes.size() - done);
            if (n <= 0 || n == wxInvalidOffset)
                break;
            done += static_cast<std::size_t>(n);
        }
    }
    if (done != bytes.size()) {
        messages.Show("Can't read file:\n" + path);
        return false;
    }
    return true;
}

// Tells why writing `path` failed: a file that could not be opened for
// writing, or one whose bytes could not be written. True on success.
bool ReportWrite(const wxString& path, const FileWriter::Result& result, MessageSink& messages)
{
    using FileWriter::Error;
    if (result.Ok())
        return true;
    const bool opening = result.error == Error::ReadOnly || result.error == Error::NotAFile ||
                         result.error == Error::CannotCreate || result.error == Error::NoFreeName;
    messages.Show(FileWriter::Explain(opening ? "Can't open file for write:\n" + path : "Can't save file:" + path,
                                result));
    return false;
}

// Writes `tree` (read from the binary form when `fromBinary`) to `path` in
// `format`; the target is replaced only once the
// new file is complete.
bool WriteTree(const wxString& path, plist_t tree, int format, bool fromBinary, MessageSink& messages)
{
    Serialised out = Serialise(tree, format, fromBinary);
    if (!out.bytes || out.length == 0) {
        messages.Show(format == PLIST_FILE_XML ? "Can't save file:" + path
                                         : "Can't save file, invalid plist:" + path);
        return false;
    }
    return ReportWrite(path, FileWriter::Replace(path, out.bytes.get(), out.length), messages);
}
}

CPlistXml::CPlistXml() : m_messages([]() -> MessageSink& {
    static StandardErrorMessages standardError;
    return standardError;
}())
{
}

const char* CPlistXml::TakeBytes(const char* data, std::size_t length)
{
    PlistXmlBuffer xml;
    if (IsBinary(data, length)) {
        uint32_t xmlLength = 0;
        // A document nested too deep would overflow the library's stack;
        // one whose text the reader would cut would come back changed.
        if (PlistDepth::IsWithinLimit(data, length) && !PlistZeroBytes::InBinaryText(data, length))
            xml = BinaryToXml(data, length, &xmlLength);
        if (!xml) {
            // An empty text would look like a valid, empty document.
            m_messages.Show("Invalid plist.");
            return nullptr;
        }
        data = xml.get();
        length = xmlLength;
    }
    CBuffer copy(static_cast<char*>(std::malloc(length + 1)));
    if (!copy)
        return nullptr;
    std::memcpy(copy.get(), data, length);
    copy.get()[length] = '\0';
    m_xml = std::move(copy);
    m_xmlLength = length;
    return m_xml.get();
}

const char* CPlistXml::LoadFile(const wxString& path, int* format)
{
    m_xml.reset();
    std::vector<char> bytes;
    if (!ReadWholeFile(path, bytes, m_messages))
        return nullptr;
    if (format)
        *format = IsBinary(bytes.data(), bytes.size()) ? PLIST_FILE_BINARY : PLIST_FILE_XML;
    return TakeBytes(bytes.data(), bytes.size());
}

bool CPlistXml::ConvertFile(const wxString& input, const wxString& output, int format)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(input, bytes, m_messages))
        return false;
    const bool binary = IsBinary(bytes.data(), bytes.size());
    if (!PlistDepth::IsWithinLimit(bytes.data(), bytes.size())) {
        m_messages.Show("Invalid plist.");
        return false;
    }
    // A zero byte the library's reader would lose makes the input invalid.
    const bool whole = !PlistZeroBytes::WouldBeLost(bytes.data(), bytes.size());
    plist_t raw = nullptr;
    if (whole && binary)
        plist_from_bin(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    else if (whole && bytes.size() >= 8 && FitsLibplist(bytes.size()))
        plist_from_memory(bytes.data(), static_cast<uint32_t>(bytes.size()), &raw);
    PlistTree tree(raw);
    if (!tree) {
        m_messages.Show(binary ? wxString("Invalid plist.") : "Can't save file, invalid plist:" + output);
        return false;
    }
    return WriteTree(output, static_cast<plist_t>(tree.get()), format, binary, m_messages);
}

const char* CPlistXml::SetData(const char* data, std::size_t length)
{
    m_xml.reset();
    if (!data || length == 0)
        return nullptr;
    return TakeBytes(data, length);
}

std::size_t CPlistXml::ConvertXml(char* buffer, std::size_t capacity, const char* xml,
                                  std::size_t length, int format)
{
    if (!xml)
        return 0;
    plist_t raw = nullptr;
    if (FitsLibplist(length) && PlistDepth::OfXml(xml, length) <= PlistDepth::kMaxDepth &&
        !PlistZeroBytes::InXmlDocument(xml, length))
        plist_from_xml(xml, static_cast<uint32_t>(length), &raw);
    PlistTree tree(raw);
    if (!tree) {
        m_messages.Show("Invalid plist.");
        return 0;
    }
    Serialised out = Serialise(static_cast<plist_t>(tree.get()), format, false);
    if (!out.bytes) {
        // A document the binary form cannot hold whole.
        m_messages.Show("Invalid plist.");
        return 0;
    }
    if (out.length > capacity) {
        m_messages.Show("Out of memory when convert plist.");
        return 0;
    }
    std::memcpy(buffer, out.bytes.get(), out.length);
    return out.length;
}

bool CPlistXml::SaveFile(const wxString& path, const char* data, std::size_t length, int format)
{
    if (!data) {
        const FileWriter::Result result = FileWriter::Replace(path, "", 0);
        if (!result.Ok())
            m_messages.Show(FileWriter::Explain("Can't open file for write:\n" + path, result));
        return result.Ok();
    }

    plist_t raw = nullptr;
    if (length >= 8 && FitsLibplist(length) && PlistDepth::IsWithinLimit(data, length) &&
        !PlistZeroBytes::WouldBeLost(data, length))
        plist_from_memory(data, static_cast<uint32_t>(length), &raw);
    PlistTree tree(raw);
    if (!tree) {
        m_messages.Show("Can't save file, invalid plist:" + path);
        return false;
    }
    return WriteTree(path, static_cast<plist_t>(tree.get()), format, IsBinary(data, length), m_messages);
}
