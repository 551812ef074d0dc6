#include "CPlistXml.h"

#include "BinaryPlistWriter.h"
#include "FileNames.h"
#include "FileWriter.h"
#include "KeptValues.h"
#include "PlistLibrary.h"
#include "XmlPlistWriter.h"

#include <wx/file.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>

namespace
{
using PlistLibrary::IsBinary;

// A serialised document; owns its buffer.
struct Serialised
{
    std::string xml; // the XML form
    CBuffer binary;  // or the binary form
    std::size_t length = 0;
    std::string why; // when there are no bytes: why the form cannot hold the document, if known

    const char* Bytes() const { return binary ? binary.get() : xml.data(); }
};

// Serialises `document` in `format`: XML for PLIST_FILE_XML, binary
// otherwise. No bytes when the form would not hold the document whole.
Serialised Serialise(const PlistLibrary::Document& document, int format)
{
    Serialised out;
    if (format == PLIST_FILE_XML) {
        XmlPlistWriter::Output xml = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::File);
        out.why = std::move(xml.why);
        if (xml.Ok() && PlistLibrary::Fits(xml.text.size())) {
            out.xml = std::move(xml.text);
            out.length = out.xml.size();
        }
    } else {
        // Not the library's writer: it takes time growing with the square
        // of the document. What ours writes is read back by the library
        // and compared with the tree: a file nobody could open again, or
        // one holding less than the document, is not written as a success.
        BinaryPlistWriter::Output binary = BinaryPlistWriter::Write(document.Root(), document.fromBinary);
        out.binary = std::move(binary.bytes);
        out.length = out.binary ? binary.length : 0;
        out.why = std::move(binary.why);
    }
    return out;
}

// The document of a file's bytes, or none and why. Fewer than 8 bytes are
// never a property list for a file (the library's readers take none): what
// the check finds wrong in them is said first.
PlistLibrary::Document ReadFileBytes(const char* data, std::size_t length, std::string& why)
{
    PlistLibrary::Document document = PlistLibrary::Read(data, length, &why);
    if (length >= 8 || (!document && !why.empty()))
        return document;
    why = "It holds " + std::to_string(length) + (length == 1 ? " byte" : " bytes") +
          "; a property list takes at least 8.";
    return PlistLibrary::Document();
}

bool ReadWholeFile(const wxString& path, std::string& bytes, MessageSink& messages)
{
    if (path.empty() || !wxFileName::FileExists(path))
        return false;

    wxFile file;
    {
        wxLogNull quiet;
        if (!file.Open(path, wxFile::read)) {
            messages.Show("Can't open file:\n" + FileNames::Shown(path));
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
        messages.Show("Out of memory when reading:\n" + FileNames::Shown(path));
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
        messages.Show("Can't read file:\n" + FileNames::Shown(path));
        return false;
    }
    return true;
}


// "Can't save file, invalid plist:" and the path, then why on a line of its own.
wxString InvalidPlist(const wxString& path, const std::string& why)
{
    const wxString message = "Can't save file, invalid plist:" + FileNames::Shown(path);
    return why.empty() ? message : message + "\n" + wxString::FromUTF8(why);
}

// Tells why writing `path` failed: a file that could not be opened for
// writing, or one whose bytes could not be written. True on success.
bool ReportWrite(const wxString& path, const FileWriter::Result& result, MessageSink& messages)
{
    using FileWriter::Error;
    if (result.Ok())
        return true;
    const bool opening = result.error == Error::ReadOnly || result.error == Error::NotAFile ||
                         result.error == Error::NoReader ||
                         result.error == Error::CannotCreate || result.error == Error::NoFreeName;
    const wxString shown = FileNames::Shown(path);
    messages.Show(FileWriter::Explain(opening ? "Can't open file for write:\n" + shown : "Can't save file:" + shown,
                                result));
    return false;
}

// Writes `document` to `path` in `format`; the target is replaced only once
// the new file is complete.
bool WriteDocument(const wxString& path, const PlistLibrary::Document& document, int format,
                   MessageSink& messages, const FileWriter::Options& options = {})
{
    const Serialised out = Serialise(document, format);
    if (out.length == 0) {
        if (!out.why.empty())
            messages.Show(InvalidPlist(path, out.why));
        else
            messages.Show(format == PLIST_FILE_XML ? "Can't save file:" + FileNames::Shown(path)
                                                   : InvalidPlist(path, std::string()));
        return false;
    }
    return ReportWrite(path, FileWriter::Replace(path, out.Bytes(), out.length, options), messages);
}
}

wxString InvalidPlistMessage(const std::string& why)
{
    return why.empty() ? wxString("Invalid plist.") : "Invalid plist.\n" + wxString::FromUTF8(why);
}

CPlistXml::CPlistXml() : m_messages([]() -> MessageSink& {
    static StandardErrorMessages standardError;
    return standardError;
}())
{
}

const char* CPlistXml::TakeBytes(const char* data, std::size_t length, std::string* owned,
                                  bool newDocument)
{
    std::string text;
    PlistLibrary::Document read;
    const bool binary = IsBinary(data, length);
    if (binary) {
        // The reader refuses a document nested too deep for the library's
        // stack, and one whose text it would cut.
        std::string why;
        read = PlistLibrary::Read(data, length, &why);
        // The tree holds every value now: a large one would otherwise be
        // held a third time while its text is written.
        if (owned)
            std::string().swap(*owned);
        XmlPlistWriter::Output xml = XmlPlistWriter::Write(read, XmlPlistWriter::Purpose::Editor);
        if (!xml.Ok()) {
            // An empty text would look like a valid, empty document.
            m_messages.Show(InvalidPlistMessage(why.empty() ? xml.why : why));
            return nullptr;
        }
        text = std::move(xml.text);
    } else if (!PlistLibrary::EditorText(data, length, text)) {
        // UTF-8 text is taken as it is; another encoding was made UTF-8.
        if (owned)
            text = std::move(*owned);
        else
            text.assign(data, length);
    }
    m_text = std::move(text);
    m_hasText = true;
    // XML text of the same document (the List View's) keeps the values read
    // before; an XML file holds every value in its text.
    if (binary || newDocument)
        m_read = std::move(read);
    return m_text.c_str();
}

void CPlistXml::ForgetText()
{
    std::string().swap(m_text);
    m_hasText = false;
}

void CPlistXml::KeepValuesRead(PlistLibrary::Document& document, KeptValues::Origins* origins) const
{
    if (m_read)
        KeptValues::Keep(document, m_read, origins);
}

const char* CPlistXml::LoadFile(const wxString& path, int* format)
{
    ForgetText();
    std::string bytes;
    if (!ReadWholeFile(path, bytes, m_messages))
        return nullptr;
    if (format)
        *format = IsBinary(bytes.data(), bytes.size()) ? PLIST_FILE_BINARY : PLIST_FILE_XML;
    return TakeBytes(bytes.data(), bytes.size(), &bytes, true);
}

bool CPlistXml::ConvertFile(const wxString& input, const wxString& output, int format)
{
    std::string bytes;
    if (!ReadWholeFile(input, bytes, m_messages))
        return false;
    const bool binary = IsBinary(bytes.data(), bytes.size());
    std::string why;
    const PlistLibrary::Document document = ReadFileBytes(bytes.data(), bytes.size(), why);
    if (!document) {
        m_messages.Show(binary ? InvalidPlistMessage(why) : InvalidPlist(output, why));
        return false;
    }
    // A command line waits for the program that reads a FIFO.
    FileWriter::Options options;
    options.waitForReader = true;
    return WriteDocument(output, document, format, m_messages, options);
}

const char* CPlistXml::SetData(const char* data, std::size_t length)
{
    ForgetText();
    if (!data || length == 0)
        return nullptr;
    return TakeBytes(data, length, nullptr, false);
}

std::size_t CPlistXml::ConvertXml(char* buffer, std::size_t capacity, const char* xml,
                                  std::size_t length, int format, KeptValues::Origins* origins)
{
    if (!xml)
        return 0;
    // The editor's text is XML, whatever it holds.
    std::string why;
    PlistLibrary::Document document;
    if (!IsBinary(xml, length))
        document = PlistLibrary::Read(xml, length, &why);
    if (!document) {
        m_messages.Show(InvalidPlistMessage(why));
        return 0;
    }
    KeepValuesRead(document, origins);
    const Serialised out = Serialise(document, format);
    if (out.length == 0) {
        // A document the form cannot hold whole.
        m_messages.Show(InvalidPlistMessage(out.why));
        return 0;
    }
    if (out.length > capacity) {
        m_messages.Show("Out of memory when convert plist.");
        return 0;
    }
    std::memcpy(buffer, out.Bytes(), out.length);
    return out.length;
}

bool CPlistXml::SaveFile(const wxString& path, const char* data, std::size_t length, int format,
                         KeptValues::Origins* origins)
{
    if (!data) {
        const FileWriter::Result result = FileWriter::Replace(path, "", 0);
        if (!result.Ok())
            m_messages.Show(FileWriter::Explain("Can't open file for write:\n" + FileNames::Shown(path), result));
        return result.Ok();
    }

    std::string why;
    PlistLibrary::Document document = ReadFileBytes(data, length, why);
    if (!document) {
        m_messages.Show(InvalidPlist(path, why));
        return false;
    }
    KeepValuesRead(document, origins);
    if (!WriteDocument(path, document, format, m_messages))
        return false;
    // What the file holds now is what later saves keep: with origins, they
    // name the values read and learnt what the others were.
    if (m_read && !origins)
        m_read = std::move(document);
    return true;
}
