#pragma once
// Converts property lists between the bytes of a file or memory block (XML or
// binary form) and the XML text the "XML View" holds, and writes documents back
// in either form.
#include "KeptValues.h"
#include "MessageSink.h"
#include "PlistFileFormat.h"
#include "PlistHandles.h"
#include "PlistLibrary.h"

#include <wx/string.h>

#include <cstddef>
#include <string>

// "Invalid plist.", then why on a line of its own when that is known: how
// every reader of a document says that it refuses one.
wxString InvalidPlistMessage(const std::string& why);

class CPlistXml
{
public:
    // Messages go to `messages`, which outlives this object. Without one
    // they go to standard error: a window gives its message boxes.
    explicit CPlistXml(MessageSink& messages) : m_messages(messages) {}
    CPlistXml();
    virtual ~CPlistXml() = default;
    CPlistXml(const CPlistXml&) = delete;
    CPlistXml& operator=(const CPlistXml&) = delete;

    // Reads a whole file. Binary property lists come back as their XML text
    // and report PLIST_FILE_BINARY; anything else comes back unchanged and
    // reports PLIST_FILE_XML. The text stays owned by this object until the
    // next LoadFile / SetData. Null on failure.
    const char* LoadFile(const wxString& path, int* format);

    // The same for bytes in memory; no format is reported.
    const char* SetData(const char* data, std::size_t length);

    // The length of the text the last LoadFile / SetData returned. An XML
    // file may hold NUL bytes, which the library's reader passes over: the
    // text runs to here, not to its first NUL.
    std::size_t TextLength() const { return m_hasText ? m_text.size() : 0; }

    // Frees the text the last LoadFile / SetData returned, once the caller
    // holds its own copy (the editor's): a large document's text is
    // otherwise kept twice for as long as it is open.
    void ForgetText();

    // Serialises XML text in `format` into `buffer`; the number of bytes
    // written, 0 on failure (nothing is written when it does not fit).
    // `origins`, when given, says which value read each value element of the
    // text is, and learns what was decided for those it did not know
    // (KeptValues::Keep).
    std::size_t ConvertXml(char* buffer, std::size_t capacity, const char* xml,
                           std::size_t length, int format, KeptValues::Origins* origins = nullptr);

    // Parses property-list bytes (either form) and writes them to `path` in
    // `format`. The target is replaced only once the new file is complete.
    // `origins` as for ConvertXml; with it, the values read stay what later
    // saves keep to (the origins point into them), without it the values
    // saved become those.
    bool SaveFile(const wxString& path, const char* data, std::size_t length, int format,
                  KeptValues::Origins* origins = nullptr);

    // Reads a property-list file in either form and writes it to `output` in
    // `format`, parsing it once: the command line's conversion, which waits
    // for the program that reads a FIFO. Messages as LoadFile and SaveFile
    // give them.
    bool ConvertFile(const wxString& input, const wxString& output, int format);

    // The document's text is new and holds every value itself (a new
    // document): nothing read before is kept.
    void ForgetValuesRead() { m_read = PlistLibrary::Document(); }
    // Whether values were read that the text may not show whole (a binary
    // document), and how many value elements their XML text has.
    bool HasValuesRead() const { return static_cast<bool>(m_read); }
    std::size_t ValuesReadElements() const { return KeptValues::ElementCount(m_read); }

private:
    // Turns read bytes into the text kept in m_text; `newDocument`: they
    // are another document than the one before. `owned`, when given, holds
    // the bytes and is used up: they are freed as soon as they are read.
    const char* TakeBytes(const char* data, std::size_t length, std::string* owned,
                          bool newDocument);
    // Puts back into `document`, read from the text, the values read from
    // the binary form that the text shows only in part.
    void KeepValuesRead(PlistLibrary::Document& document, KeptValues::Origins* origins) const;

    std::string m_text;
    bool m_hasText = false;
    MessageSink& m_messages;
    // The document as read from the binary form, whose values its text
    // cannot show whole (KeptValues); none for XML.
    PlistLibrary::Document m_read;
};
