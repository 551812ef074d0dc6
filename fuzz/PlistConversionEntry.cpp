// The property-list conversion: what `tavrel -x` and `tavrel -b` do with a
// file, and what the editor does with bytes it opens and saves. Whatever the
// input: both conversions agree on whether it is a property list, a refused
// input leaves no output file, the binary form read back gives the same XML
// as the input, XML read and written again stays as it is, the editor's
// conversions in memory give what the files hold, and XML text that passes
// the check converts to exactly the document the check read from it.
#include "CPlistXml.h"
#include "FuzzEntries.h"
#include "PlistHandles.h"
#include "PlistLibrary.h"
#include "PlistXmlCheck.h"
#include "XmlEncoding.h"
#include "XmlPlistWriter.h"
#include "support/PlistFixtures.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <utility>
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

using Value = PlistXmlCheck::Value;
using Kind = Value::Kind;

// The document the check read: a value with its entries.
struct Node
{
    Value value;
    std::vector<std::pair<std::string, Node>> entries; // Dict, in order
    std::vector<Node> items;                           // Array
};

// Builds the document from what the check read. A repeated key keeps its
// first place and takes the last value, as the library's reader does.
Node Build(const std::vector<Value>& read)
{
    std::vector<Node> open;
    std::vector<std::string> keys;
    Node root;
    for (const Value& value : read) {
        if (value.kind == Kind::Key) {
            keys.push_back(value.bytes);
            continue;
        }
        if (value.kind == Kind::Dict || value.kind == Kind::Array) {
            open.push_back(Node{value, {}, {}});
            continue;
        }
        Node done = value.kind == Kind::End ? std::move(open.back()) : Node{value, {}, {}};
        if (value.kind == Kind::End)
            open.pop_back();
        if (open.empty()) {
            root = std::move(done);
        } else if (open.back().value.kind == Kind::Array) {
            open.back().items.push_back(std::move(done));
        } else {
            auto& entries = open.back().entries;
            const std::string key = std::move(keys.back());
            keys.pop_back();
            bool replaced = false;
            for (auto& entry : entries)
                if (entry.first == key) {
                    entry.second = std::move(done);
                    replaced = true;
                }
            if (!replaced)
                entries.emplace_back(key, std::move(done));
        }
    }
    return root;
}

// True when the library's tree holds the document the check read.
bool Same(const Node& node, plist_t tree)
{
    const Value& v = node.value;
    switch (plist_get_node_type(tree)) {
    case PLIST_DICT: {
        if (v.kind != Kind::Dict || plist_dict_get_size(tree) != node.entries.size())
            return false;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(tree, &iter);
        bool same = true;
        for (const auto& [key, child] : node.entries) {
            char* name = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(tree, iter, &name, &item);
            same = same && name && key == name && item && Same(child, item);
            std::free(name);
        }
        std::free(iter);
        return same;
    }
    case PLIST_ARRAY:
        if (v.kind != Kind::Array || plist_array_get_size(tree) != node.items.size())
            return false;
        for (uint32_t i = 0; i < node.items.size(); ++i)
            if (!Same(node.items[i], plist_array_get_item(tree, i)))
                return false;
        return true;
    case PLIST_UID: {
        // A dictionary holding only the integer "CF$UID" is a UID.
        uint64_t uid = 0;
        plist_get_uid_val(tree, &uid);
        return v.kind == Kind::Dict && node.entries.size() == 1 && node.entries[0].first == "CF$UID" &&
               node.entries[0].second.value.kind == Kind::Integer && node.entries[0].second.value.integer == uid;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char* text = plist_get_string_ptr(tree, &length);
        return v.kind == Kind::String && v.bytes == std::string(text, length);
    }
    case PLIST_UINT: {
        uint64_t number = 0;
        plist_get_uint_val(tree, &number);
        return v.kind == Kind::Integer && v.integer == number;
    }
    case PLIST_REAL: {
        double number = 0;
        plist_get_real_val(tree, &number);
        return v.kind == Kind::Real && (number == v.number || (std::isnan(number) && std::isnan(v.number)));
    }
    case PLIST_DATE: {
        // The library tells a date in 32-bit seconds only.
        int32_t seconds = 0;
        int32_t micro = 0;
        plist_get_date_val(tree, &seconds, &micro);
        return v.kind == Kind::Date && (std::fabs(v.number) >= 2147483647.0 || (seconds == v.number && micro == 0));
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(tree, &length);
        return v.kind == Kind::Data && v.bytes == std::string(bytes ? bytes : "", bytes ? length : 0);
    }
    case PLIST_BOOLEAN: {
        uint8_t on = 0;
        plist_get_bool_val(tree, &on);
        return v.kind == Kind::Boolean && v.boolean == (on != 0);
    }
    default:
        return false;
    }
}

// True when a document the check read is what the binary file `binary` holds.
bool HoldsWhatWasRead(const std::vector<Value>& read, const std::string& binary)
{
    plist_t raw = nullptr;
    plist_from_bin(binary.data(), static_cast<uint32_t>(binary.size()), &raw);
    PlistTree tree(raw);
    return tree && Same(Build(read), static_cast<plist_t>(tree.get()));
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
    CompareXmlWriters(data, size);
    CompareXmlReadings(data, size);
    const std::string input = ScratchPath("plist-in");
    WriteBytes(input, data, size);
    std::string xml, binary;
    const bool toXml = Convert(input, ScratchPath("plist-x"), PLIST_FILE_XML, xml);
    const bool toBinary = Convert(input, ScratchPath("plist-b"), PLIST_FILE_BINARY, binary);
    // As the editor holds the input: binary bytes become XML text.
    CPlistXml opened;
    const char* openedText = opened.SetData(reinterpret_cast<const char*>(data), size);
    const std::string text = openedText ? std::string(openedText, opened.TextLength()) : std::string();
    // XML has no form for some text the binary form holds whole (a zero
    // byte, control characters, U+FFFE) and for dates outside the years 1 to
    // 9999: only then do the two forms differ, and the XML form says so.
    Check(!toXml || IsUtf8(xml), "the XML form is UTF-8");
    if (toBinary && !toXml) {
        const PlistLibrary::Document document = PlistLibrary::Read(reinterpret_cast<const char*>(data), size);
        const XmlPlistWriter::Output refused = XmlPlistWriter::Write(document, XmlPlistWriter::Purpose::File);
        Check(!refused.Ok() && refused.why.find("cannot hold") != std::string::npos,
              "the XML form refuses only what it cannot hold");
    }
    Check(!toXml || toBinary, "the binary form takes what the XML form takes");

    // The walk over a binary list refuses, saying why, whatever the library
    // cannot read: what it lets through, the library reads.
    const bool binaryInput = size >= 8 && std::memcmp(data, "bplist00", 8) == 0;
    if (binaryInput) {
        std::string why;
        const PlistLibrary::Document read = PlistLibrary::Read(reinterpret_cast<const char*>(data), size, &why);
        Check(read || !why.empty(), "a binary list that does not read is refused with a reason");
        Check(why != "The property-list library could not read it.",
              "the walk finds whatever the library cannot read");
    }

    // XML text that passes the check, in the encoding it names, converts
    // to the document it read; text it refuses converts to nothing.
    const XmlEncoding::Decoded decoded = XmlEncoding::ToUtf8(reinterpret_cast<const char*>(data), size);
    if (!binaryInput && !decoded.Ok()) {
        Check(!toXml && !toBinary, "a text in no encoding that can be read converts to nothing");
    } else if (!binaryInput) {
        const std::string utf8 =
            decoded.same ? std::string(reinterpret_cast<const char*>(data), size) : decoded.text;
        std::vector<Value> read;
        const PlistXmlCheck::Problem problem = PlistXmlCheck::Check(
            utf8.data(), utf8.size(), [&read](const Value& value) { read.push_back(value); });
        if (problem.Found())
            Check(!toXml && !toBinary, "a refused text converts to nothing");
        else if (toBinary)
            Check(HoldsWhatWasRead(read, binary), "the library reads what the check read");
    }
    if (toXml && toBinary) {
        Check(binary.compare(0, 8, "bplist00") == 0, "the binary form is binary");
        std::string again;
        Check(Convert(ScratchPath("plist-b"), ScratchPath("plist-bx"), PLIST_FILE_XML, again),
              "the binary form converts back");
        Check(again == xml, "the binary form holds what the input held");
        // Reading XML text drops the earlier entries of a repeated key (the
        // binary form keeps them): from the second time on nothing changes.
        std::string third;
        Check(Convert(ScratchPath("plist-x"), ScratchPath("plist-xx"), PLIST_FILE_XML, again),
              "the XML form converts again");
        Check(Convert(ScratchPath("plist-xx"), ScratchPath("plist-xxx"), PLIST_FILE_XML, third),
              "the XML form converts a third time");
        Check(third == again, "converting the XML form again changes nothing");
    }

    // As the editor opens the bytes (binary ones become XML text) and saves
    // them back in the binary form.
    if (!openedText)
        return;
    // The editor holds the whole text, zero bytes included: cut at the first
    // one, a text could shrink below the converter's smallest file.
    CPlistXml editor;
    const std::size_t length = text.size();
    std::vector<char> buffer(64 * 1024);
    const std::size_t written =
        editor.ConvertXml(buffer.data(), buffer.size(), text.data(), length, PLIST_FILE_BINARY);
    Check(written <= buffer.size(), "the editor's conversion keeps to its buffer");
    if (written == 0 || !toBinary)
        return;
    // The same text through the converter's file route: the library handles
    // what the text form cannot say alike on both (a UID becomes a CF$UID
    // dictionary, a repeated key drops an entry), so the two must agree.
    std::string fromText, fromTextXml;
    WriteBytes(ScratchPath("plist-text"), text.data(), length);
    Check(Convert(ScratchPath("plist-text"), ScratchPath("plist-tb"), PLIST_FILE_BINARY, fromText),
          "the converter takes the editor's text");
    // Text the XML form cannot hold stays in the binary form.
    if (!toXml)
        return;
    Check(Convert(ScratchPath("plist-tb"), ScratchPath("plist-tbx"), PLIST_FILE_XML, fromTextXml),
          "the converter writes the editor's text as XML");
    CPlistXml reader;
    const char* back = reader.SetData(buffer.data(), written);
    Check(back && fromTextXml == std::string(back, reader.TextLength()),
          "the editor's binary form holds what the converter's does");
}

std::size_t MutatePlist(std::uint8_t* data, std::size_t size, std::size_t maxSize, unsigned seed,
                        DefaultMutateFn fallback)
{
    std::minstd_rand random(seed);
    const bool binary = size >= 40 && std::memcmp(data, "bplist00", 8) == 0;
    if (!binary || random() % 4 != 0)
        return fallback(data, size, maxSize);
    static const unsigned kSizes[] = {1, 2, 3, 4, 8, 9, 16, 255};
    const unsigned offsetSize = kSizes[random() % std::size(kSizes)];
    const unsigned refSize = kSizes[random() % std::size(kSizes)];
    const std::string resized =
        TestSupport::ResizedPlist(std::string(reinterpret_cast<const char*>(data), size), offsetSize, refSize);
    if (!resized.empty() && resized.size() <= maxSize) {
        std::memcpy(data, resized.data(), resized.size());
        return resized.size();
    }
    // A list this cannot rewrite: the sizes alone.
    data[size - 32 + 6 + random() % 2] = static_cast<std::uint8_t>(random() % 2 ? offsetSize : random() % 256);
    return size;
}
}
