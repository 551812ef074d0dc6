// The property-list conversion: what `tavrel -x` and `tavrel -b` do with a
// file, and what the editor does with bytes it opens and saves. Whatever the
// input: both conversions agree on whether it is a property list, a refused
// input leaves no output file, the binary form read back gives the same XML
// as the input, XML read and written again stays as it is, and the editor's
// conversions in memory give what the files hold.
#include "CPlistXml.h"
#include "FuzzEntries.h"

#include <string>
#include <vector>

namespace
{
using FuzzEntries::Check;
using FuzzEntries::ReadBytes;
using FuzzEntries::ScratchPath;

wxString Path(const std::string& path)
{
    return wxString::FromUTF8(path);
}

bool IsUtf8(const std::string& bytes)
{
    return wxString::FromUTF8(bytes.data(), bytes.size()).utf8_string() == bytes;
}

// Converts `input` into a new file `output`; its bytes, or nothing on
// failure, when no file may be left.
bool Convert(const std::string& input, const std::string& output, int format, std::string& bytes)
{
    std::remove(output.c_str());
    CPlistXml converter;
    const bool converted = converter.ConvertFile(Path(input), Path(output), format);
    bool exists = false;
    bytes = ReadBytes(output, &exists);
    Check(converted == exists, "a conversion leaves an output file exactly when it succeeds");
    Check(!converted || !bytes.empty(), "a converted file is never empty");
    return converted;
}
}

namespace FuzzEntries
{
void PlistConversion(const std::uint8_t* data, std::size_t size)
{
    CompareBinaryWriters(data, size);
    const std::string input = ScratchPath("plist-in");
    WriteBytes(input, data, size);
    std::string xml, binary;
    const bool toXml = Convert(input, ScratchPath("plist-x"), PLIST_FILE_XML, xml);
    const bool toBinary = Convert(input, ScratchPath("plist-b"), PLIST_FILE_BINARY, binary);
    // A string whose bytes are no UTF-8 has no binary form the library can
    // read back: only then is the binary form refused. Text holding a zero
    // byte goes whole in UTF-16.
    Check(toXml == toBinary || (toXml && !IsUtf8(xml)), "both forms take the same inputs");
    if (toXml && toBinary) {
        Check(binary.compare(0, 8, "bplist00") == 0, "the binary form is binary");
        std::string again;
        Check(Convert(ScratchPath("plist-b"), ScratchPath("plist-bx"), PLIST_FILE_XML, again),
              "the binary form converts back");
        // The library drops the bytes of a string that are no UTF-8 when it
        // writes the binary form (as plistutil does): only valid text must
        // come back whole.
        Check(again == xml || !IsUtf8(xml), "the binary form holds what the input held");
        // XML text holding a zero byte is no XML: it is refused as input
        // (the library's reader would lose what follows the byte).
        if (xml.find('\0') != std::string::npos) {
            Check(!Convert(ScratchPath("plist-x"), ScratchPath("plist-xx"), PLIST_FILE_XML, again),
                  "XML text holding a zero byte is refused");
            return;
        }
        // Reading XML text drops the earlier entries of a repeated key (the
        // binary form keeps them): from the second time on nothing changes.
        std::string third;
        Check(Convert(ScratchPath("plist-x"), ScratchPath("plist-xx"), PLIST_FILE_XML, again) &&
                  Convert(ScratchPath("plist-xx"), ScratchPath("plist-xxx"), PLIST_FILE_XML, third),
              "the XML form converts again");
        Check(third == again, "converting the XML form again changes nothing");
    }

    // As the editor opens the bytes (binary ones become XML text) and saves
    // them back in the binary form.
    CPlistXml editor;
    const char* text = editor.SetData(reinterpret_cast<const char*>(data), size);
    if (!text)
        return;
    // The editor holds the whole text, zero bytes included: cut at the first
    // one, a text could shrink below the converter's smallest file.
    const std::size_t length = editor.TextLength();
    std::vector<char> buffer(64 * 1024);
    const std::size_t written = editor.ConvertXml(buffer.data(), buffer.size(), text, length, PLIST_FILE_BINARY);
    Check(written <= buffer.size(), "the editor's conversion keeps to its buffer");
    if (written == 0 || !toBinary)
        return;
    // The same text through the converter's file route: the library handles
    // what the text form cannot say alike on both (a UID becomes a CF$UID
    // dictionary, a repeated key drops an entry), so the two must agree.
    std::string fromText, fromTextXml;
    WriteBytes(ScratchPath("plist-text"), text, length);
    Check(Convert(ScratchPath("plist-text"), ScratchPath("plist-tb"), PLIST_FILE_BINARY, fromText) &&
              Convert(ScratchPath("plist-tb"), ScratchPath("plist-tbx"), PLIST_FILE_XML, fromTextXml),
          "the converter takes the editor's text");
    CPlistXml reader;
    const char* back = reader.SetData(buffer.data(), written);
    Check(back && fromTextXml == std::string(back, reader.TextLength()),
          "the editor's binary form holds what the converter's does");
}
}
