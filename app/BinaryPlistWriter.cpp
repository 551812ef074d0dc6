#include "BinaryPlistWriter.h"

#include "PlistLibrary.h"
#include "PlistTreeCompare.h"
#include "PlistXmlCheck.h"
#include "XmlEncoding.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <new>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace BinaryPlistWriter
{
namespace
{
// The object kinds of the binary form.
enum class Kind : uint8_t
{
    False,
    True,
    Int,   // 1, 2, 4 or 8 bytes
    Int16, // 16 bytes: a value of 2^63 or more that the library keeps unsigned
    Real,
    Date,
    Data,
    Ascii,
    Utf16,
    Uid,
    Array,
    Dict,
};

struct Object
{
    // Int, Int16, Uid: the value; Real, Date: the bits of the double;
    // Data, Ascii, Utf16: the length in bytes; Array, Dict: the first of its
    // reference slots.
    uint64_t value = 0;
    // Utf16: the number of UTF-16 units; Array, Dict: the number of entries.
    uint64_t count = 0;
    // Data, Ascii, Utf16: the bytes (UTF-8 for text).
    const char* bytes = nullptr;
    Kind kind = Kind::False;
    // Text of a key: keys and strings are not shared with each other.
    bool key = false;

    bool IsText() const { return kind == Kind::Ascii || kind == Kind::Utf16; }
};

uint64_t BitsOf(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The number of bytes (1, 2, 4 or 8) that hold `value`.
unsigned BytesFor(uint64_t value)
{
    if (value <= 0xFF)
        return 1;
    if (value <= 0xFFFF)
        return 2;
    if (value <= 0xFFFFFFFFu)
        return 4;
    return 8;
}

// The number of bytes an object reference or an offset takes: the fewest
// that hold `value`, 3 among them, as the library's own writer sizes them
// (the format's readers take any size up to 8), so a large document is no
// larger than the library would make it.
unsigned TableBytesFor(uint64_t value)
{
    if (value <= 0xFFFFFF)
        return value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 3;
    return value <= 0xFFFFFFFFu ? 4 : 8;
}

unsigned Log2(unsigned bytes)
{
    return bytes == 1 ? 0 : bytes == 2 ? 1 : bytes == 4 ? 2 : 3;
}

// A real the library writes in 4 bytes: one a float holds exactly.
// Not-a-number always takes 8.
bool FitsFloat(uint64_t bits)
{
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return std::isinf(value) || (std::isfinite(value) && std::fabs(value) <= FLT_MAX &&
                                 static_cast<double>(static_cast<float>(value)) == value);
}

// The number of UTF-16 units of UTF-8 text, and whether it is plain ASCII
// without a zero byte (stored one byte a character). False when the bytes
// are no UTF-8: overlong forms, surrogates and values above U+10FFFF are
// refused, as the library's reader would give back other text for them.
bool MeasureText(const char* text, std::size_t length, uint64_t* units, bool* ascii)
{
    if (XmlEncoding::FirstNonUtf8(text, length) != length)
        return false;
    const auto* s = reinterpret_cast<const unsigned char*>(text);
    uint64_t count = 0;
    bool plain = true;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char c = s[i];
        plain = plain && c != 0 && c < 0x80;
        // A character of four bytes takes two units; continuation bytes none.
        if ((c & 0xC0) != 0x80)
            count += c >= 0xF0 ? 2 : 1;
    }
    *units = count;
    *ascii = plain;
    return true;
}

// Where the bytes go: a buffer of exactly the size the objects need.
class Cursor
{
public:
    explicit Cursor(char* at) : m_at(at) {}
    char* At() const { return m_at; }
    void Byte(unsigned value) { *m_at++ = static_cast<char>(value); }
    void BigEndian(uint64_t value, unsigned bytes)
    {
        for (unsigned i = bytes; i-- > 0;)
            *m_at++ = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    void Bytes(const char* bytes, std::size_t length)
    {
        if (length > 0)
            std::memcpy(m_at, bytes, length);
        m_at += length;
    }
    // Text already measured as UTF-8, in UTF-16.
    void Utf16(const char* text, std::size_t length)
    {
        const auto* s = reinterpret_cast<const unsigned char*>(text);
        for (std::size_t i = 0; i < length;) {
            const unsigned char c = s[i];
            const unsigned extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
            uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
            for (unsigned k = 1; k <= extra; ++k)
                code = (code << 6) | (s[i + k] & 0x3F);
            i += extra + 1;
            if (code >= 0x10000) {
                code -= 0x10000;
                BigEndian(0xD800 | (code >> 10), 2);
                BigEndian(0xDC00 | (code & 0x3FF), 2);
            } else {
                BigEndian(code, 2);
            }
        }
    }

private:
    char* m_at;
};

// The text of a key read from the library's XML form of its node, for keys
// whose text the library will not hand out (a zero byte inside), allocated
// with the C allocator.
char* KeyTextViaXml(plist_t key, std::size_t* length)
{
    std::string text;
    if (!PlistTreeCompare::KeyText(key, text))
        return nullptr;
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy) {
        std::memcpy(copy, text.data(), text.size());
        copy[text.size()] = '\0';
        *length = text.size();
    }
    return copy;
}

// Where `node` lies, for a message: its keys and item places from the top,
// as the XML writer says it. Found through the library's parent links, once
// the writing failed.
std::string WhereIs(plist_t node)
{
    std::vector<plist_t> path; // each node below the top, from the bottom up
    for (plist_t parent = plist_get_parent(node); parent; node = parent, parent = plist_get_parent(node))
        path.push_back(node);
    PlistXmlCheck::Where where;
    for (auto step = path.rbegin(); step != path.rend(); ++step) {
        std::string text;
        if (plist_get_node_type(plist_get_parent(*step)) != PLIST_DICT)
            where.Item(plist_array_get_item_index(*step) + 1);
        else if (const plist_t key = plist_dict_item_get_key(*step); key && PlistTreeCompare::KeyText(key, text))
            where.Key(text);
        else
            where.Named("a key");
    }
    return where.Text();
}

// The objects written once however often they occur, found by open
// addressing: no allocation per object and a constant time per lookup, where
// the library's table of fixed size grows slower with the document.
class SharedObjects
{
public:
    static constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

    static uint64_t Hash(const Object& object)
    {
        if (object.IsText())
            return std::hash<std::string_view>()(std::string_view(object.bytes, object.value)) ^
                   (object.key ? 0x9E3779B97F4A7C15ull : 0);
        // splitmix64 over the value and the kind.
        uint64_t z = object.value + 0x9E3779B97F4A7C15ull * (static_cast<uint64_t>(object.kind) + 1);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    static bool Equal(const Object& a, const Object& b)
    {
        if (a.IsText() || b.IsText())
            return a.IsText() && b.IsText() && a.key == b.key && a.value == b.value &&
                   (a.value == 0 || std::memcmp(a.bytes, b.bytes, a.value) == 0);
        return a.kind == b.kind && a.value == b.value;
    }

    // The index of an object equal to `candidate` (whose hash is `hash`).
    uint64_t Find(const std::vector<Object>& objects, const Object& candidate, uint64_t hash) const
    {
        if (m_slots.empty())
            return kNone;
        const uint64_t mask = m_slots.size() - 1;
        for (uint64_t at = hash & mask;; at = (at + 1) & mask) {
            const uint64_t slot = m_slots[at];
            if (slot == 0)
                return kNone;
            const uint64_t index = (slot & 0xFFFFFFFFu) - 1;
            if ((slot >> 32) == (hash >> 32) && Equal(objects[index], candidate))
                return index;
        }
    }

    void Insert(const std::vector<Object>& objects, uint64_t index, uint64_t hash)
    {
        if ((m_used + 1) * 2 > m_slots.size()) {
            std::vector<uint64_t> old(std::max<std::size_t>(1024, m_slots.size() * 2), 0);
            old.swap(m_slots);
            for (uint64_t slot : old)
                if (slot != 0) {
                    const uint64_t kept = (slot & 0xFFFFFFFFu) - 1;
                    Place(kept, Hash(objects[kept]));
                }
        }
        Place(index, hash);
        ++m_used;
    }

private:
    void Place(uint64_t index, uint64_t hash)
    {
        const uint64_t mask = m_slots.size() - 1;
        uint64_t at = hash & mask;
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = (hash & 0xFFFFFFFF00000000ull) | (index + 1);
    }

    std::vector<uint64_t> m_slots; // hash's high half, index + 1; 0 = free
    std::size_t m_used = 0;
};

class Encoder
{
public:
    explicit Encoder(bool keysViaXml) : m_keysViaXml(keysViaXml) {}
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
    ~Encoder()
    {
        for (char* text : m_keyTexts)
            std::free(text);
    }

    // Gives every node of the tree its object, the top one first.
    bool Collect(plist_t tree)
    {
        uint64_t top = 0;
        return Visit(tree, &top) && Walk();
    }

    // Why Collect failed, when it knows.
    const std::string& Why() const { return m_why; }

    // The size of the whole file; Collect first.
    uint64_t Size()
    {
        m_refSize = TableBytesFor(m_objects.size() - 1);
        uint64_t offset = 8;
        uint64_t last = 0;
        for (const Object& object : m_objects) {
            last = offset;
            offset += ObjectSize(object);
        }
        m_table = offset;
        m_offsetSize = TableBytesFor(last);
        return m_table + m_objects.size() * m_offsetSize + 32;
    }

    // Writes the file into `out`, of Size() bytes.
    void Emit(char* out) const
    {
        Cursor cursor(out);
        cursor.Bytes("bplist00", 8);
        for (const Object& object : m_objects)
            PutObject(cursor, object);
        uint64_t offset = 8;
        for (const Object& object : m_objects) {
            cursor.BigEndian(offset, m_offsetSize);
            offset += ObjectSize(object);
        }
        cursor.Bytes("\0\0\0\0\0\0", 6);
        cursor.Byte(m_offsetSize);
        cursor.Byte(m_refSize);
        cursor.BigEndian(m_objects.size(), 8);
        cursor.BigEndian(0, 8); // the top object is the first
        cursor.BigEndian(m_table, 8);
    }

private:
    // A container being walked: its iterator and where its children's
    // references go.
    struct Frame
    {
        Frame(plist_t node, uint64_t first, uint64_t entries) : entries(node), slots(first), count(entries) {}
        PlistEntries entries;
        uint64_t slots; // first reference slot: keys first in a dictionary
        uint64_t count; // entries
        uint64_t next = 0;
    };

    uint64_t Add(const Object& object)
    {
        // References and the shared objects' table hold 32-bit indexes; a
        // file of that many objects would be beyond the library anyway.
        if (m_objects.size() >= 0xFFFFFFFFu)
            throw std::length_error("too many objects");
        m_objects.push_back(object);
        return m_objects.size() - 1;
    }

    // The index of an object equal to `object`, or of `object` added.
    uint64_t Shared(const Object& object)
    {
        const uint64_t hash = SharedObjects::Hash(object);
        uint64_t index = m_shared.Find(m_objects, object, hash);
        if (index == SharedObjects::kNone) {
            index = Add(object);
            m_shared.Insert(m_objects, index, hash);
        }
        return index;
    }

    // A string or key; false when its bytes are no UTF-8.
    bool AddText(const char* bytes, std::size_t length, bool key, uint64_t* index)
    {
        Object object;
        object.kind = Kind::Ascii; // text, to be measured
        object.key = key;
        object.value = length;
        object.bytes = bytes;
        const uint64_t hash = SharedObjects::Hash(object);
        *index = m_shared.Find(m_objects, object, hash);
        if (*index != SharedObjects::kNone)
            return true;
        bool ascii = false;
        if (!MeasureText(bytes, length, &object.count, &ascii))
            return false;
        object.kind = ascii ? Kind::Ascii : Kind::Utf16;
        *index = Add(object);
        m_shared.Insert(m_objects, *index, hash);
        return true;
    }

    // The key of the dictionary entry whose value is `value`; `libraryText`
    // is the copy of its text the library's iterator handed out, when it was
    // asked for one. A text kept for a new object is freed at the end.
    bool AddKey(plist_t value, char* libraryText, uint64_t* index)
    {
        std::size_t length = 0;
        char* text = libraryText;
        if (m_keysViaXml) {
            const plist_t key = plist_dict_item_get_key(value);
            text = key ? KeyTextViaXml(key, &length) : nullptr;
        } else if (text) {
            length = std::strlen(text);
        }
        if (!text)
            return false;
        const std::size_t objects = m_objects.size();
        const bool ok = AddText(text, length, true, index);
        if (m_objects.size() > objects)
            m_keyTexts.push_back(text);
        else
            std::free(text);
        return ok;
    }

    // Gives `node` its object (an existing equal one where they are shared);
    // a container goes on the stack, to be walked.
    bool Visit(plist_t node, uint64_t* index)
    {
        Object object;
        switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            object.kind = value ? Kind::True : Kind::False;
            *index = Shared(object);
            return true;
        }
        case PLIST_UINT: {
            plist_get_uint_val(node, &object.value);
            // A negative integer takes 8 bytes, a wide one 16.
            object.kind = PlistTreeCompare::IsWideInteger(node) ? Kind::Int16 : Kind::Int;
            *index = Shared(object);
            return true;
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            object.kind = Kind::Real;
            object.value = BitsOf(value);
            *index = Shared(object);
            return true;
        }
        case PLIST_DATE:
            object.kind = Kind::Date;
            if (!PlistTreeCompare::DateBits(node, &object.value))
                return false;
            *index = Shared(object);
            return true;
        case PLIST_UID:
            plist_get_uid_val(node, &object.value);
            object.kind = Kind::Uid;
            *index = Shared(object);
            return true;
        case PLIST_DATA: {
            uint64_t length = 0;
            object.bytes = plist_get_data_ptr(node, &length);
            object.kind = Kind::Data;
            object.value = object.bytes ? length : 0;
            *index = Add(object);
            return true;
        }
        case PLIST_STRING: {
            uint64_t length = 0;
            const char* bytes = plist_get_string_ptr(node, &length);
            return AddText(bytes ? bytes : "", bytes ? static_cast<std::size_t>(length) : 0, false, index) ||
                   NoUtf8(node, "string");
        }
        case PLIST_ARRAY:
        case PLIST_DICT: {
            const bool dict = plist_get_node_type(node) == PLIST_DICT;
            Frame frame(node, m_refs.size(), dict ? plist_dict_get_size(node) : plist_array_get_size(node));
            object.kind = dict ? Kind::Dict : Kind::Array;
            object.value = frame.slots;
            object.count = frame.count;
            m_refs.resize(m_refs.size() + (dict ? 2 : 1) * frame.count);
            *index = Add(object);
            m_stack.push_back(std::move(frame));
            return true;
        }
        default:
            return false;
        }
    }

    // Walks the containers on the stack, depth first: a dictionary's key,
    // then its value, entry by entry.
    bool Walk()
    {
        while (!m_stack.empty()) {
            Frame& frame = m_stack.back();
            if (frame.next == frame.count) {
                m_stack.pop_back();
                continue;
            }
            const bool dict = frame.entries.IsDict();
            char* keyText = nullptr;
            const plist_t child = frame.entries.Next(dict && !m_keysViaXml ? &keyText : nullptr);
            if (!child) {
                std::free(keyText);
                return false;
            }
            const uint64_t entry = frame.slots + frame.next;
            const uint64_t valueRef = dict ? entry + frame.count : entry;
            ++frame.next;
            uint64_t index = 0;
            if (dict && !AddKey(child, keyText, &index))
                return NoUtf8(child, "key");
            if (dict)
                m_refs[entry] = static_cast<uint32_t>(index);
            // May push a frame: `frame` is not used past here.
            if (!Visit(child, &index))
                return false;
            m_refs[valueRef] = static_cast<uint32_t>(index);
        }
        return true;
    }

    // A sized object's marker: the count in its low nibble, or 0xF and the
    // count as an integer object after it.
    static uint64_t MarkerSize(uint64_t count) { return count < 15 ? 1 : 2 + BytesFor(count); }

    static void PutMarker(Cursor& out, unsigned high, uint64_t count)
    {
        if (count < 15) {
            out.Byte((high << 4) | count);
            return;
        }
        out.Byte((high << 4) | 0xF);
        const unsigned bytes = BytesFor(count);
        out.Byte(0x10 | Log2(bytes));
        out.BigEndian(count, bytes);
    }

    uint64_t ObjectSize(const Object& object) const
    {
        switch (object.kind) {
        case Kind::False:
        case Kind::True:
            return 1;
        case Kind::Int:
        case Kind::Uid:
            return 1 + BytesFor(object.value);
        case Kind::Int16:
            return 17;
        case Kind::Real:
            return FitsFloat(object.value) ? 5 : 9;
        case Kind::Date:
            return 9;
        case Kind::Data:
        case Kind::Ascii:
            return MarkerSize(object.value) + object.value;
        case Kind::Utf16:
            return MarkerSize(object.count) + 2 * object.count;
        case Kind::Array:
            return MarkerSize(object.count) + object.count * m_refSize;
        case Kind::Dict:
            return MarkerSize(object.count) + 2 * object.count * m_refSize;
        }
        return 0;
    }

    void PutObject(Cursor& out, const Object& object) const
    {
        switch (object.kind) {
        case Kind::False:
            out.Byte(0x08);
            break;
        case Kind::True:
            out.Byte(0x09);
            break;
        case Kind::Int: {
            // Below 2^63 the smallest of 1, 2, 4 or 8 bytes; a negative
            // value always in 8.
            const unsigned bytes = BytesFor(object.value);
            out.Byte(0x10 | Log2(bytes));
            out.BigEndian(object.value, bytes);
            break;
        }
        case Kind::Int16:
            out.Byte(0x14);
            out.BigEndian(0, 8);
            out.BigEndian(object.value, 8);
            break;
        case Kind::Real:
            if (FitsFloat(object.value)) {
                double value = 0;
                std::memcpy(&value, &object.value, sizeof value);
                const float single = static_cast<float>(value);
                uint32_t bits = 0;
                std::memcpy(&bits, &single, sizeof bits);
                out.Byte(0x22);
                out.BigEndian(bits, 4);
            } else {
                out.Byte(0x23);
                out.BigEndian(object.value, 8);
            }
            break;
        case Kind::Date:
            out.Byte(0x33);
            out.BigEndian(object.value, 8);
            break;
        case Kind::Data:
            PutMarker(out, 0x4, object.value);
            out.Bytes(object.bytes, object.value);
            break;
        case Kind::Ascii:
            PutMarker(out, 0x5, object.value);
            out.Bytes(object.bytes, object.value);
            break;
        case Kind::Utf16:
            PutMarker(out, 0x6, object.count);
            out.Utf16(object.bytes, object.value);
            break;
        case Kind::Uid: {
            const unsigned bytes = BytesFor(object.value);
            out.Byte(0x80 | (bytes - 1));
            out.BigEndian(object.value, bytes);
            break;
        }
        case Kind::Array:
        case Kind::Dict: {
            const bool dict = object.kind == Kind::Dict;
            PutMarker(out, dict ? 0xD : 0xA, object.count);
            const uint64_t refs = (dict ? 2 : 1) * object.count;
            for (uint64_t i = 0; i < refs; ++i)
                out.BigEndian(m_refs[object.value + i], m_refSize);
            break;
        }
        }
    }

    bool NoUtf8(plist_t node, const char* what)
    {
        m_why = WhereIs(node) + ": the " + what + " holds bytes that are no UTF-8, which the binary form cannot hold.";
        return false;
    }

    const bool m_keysViaXml;
    std::string m_why;
    std::vector<Object> m_objects;
    std::vector<uint32_t> m_refs; // the references of every container (fewer than 2^32 objects)
    std::vector<Frame> m_stack;
    SharedObjects m_shared;
    std::vector<char*> m_keyTexts; // texts of keys, held by their objects
    unsigned m_refSize = 1;
    unsigned m_offsetSize = 1;
    uint64_t m_table = 0;
};
}

bool Encode(plist_t tree, bool keysViaXml, std::string& out)
{
    if (!tree)
        return false;
    try {
        Encoder encoder(keysViaXml);
        if (!encoder.Collect(tree))
            return false;
        out.resize(encoder.Size());
        encoder.Emit(&out[0]);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

Output Write(plist_t tree, bool fromBinary)
{
    Output out;
    if (!tree)
        return out;
    try {
        // Text read from the binary form may hold zero bytes. The library's
        // XML form shows every byte of strings and keys (data goes as
        // Base64): a zero byte in it is one in the tree's text.
        std::string xml;
        bool zeroBytes = false;
        if (fromBinary) {
            xml = PlistTreeCompare::XmlOf(tree);
            zeroBytes = xml.find('\0') != std::string::npos;
        }
        CBuffer bytes;
        uint64_t size = 0;
        {
            Encoder encoder(zeroBytes);
            if (!encoder.Collect(tree)) {
                out.why = encoder.Why();
                return out;
            }
            size = encoder.Size();
            // The library reads no more than 32-bit lengths.
            if (size > std::numeric_limits<uint32_t>::max())
                return out;
            bytes.reset(static_cast<char*>(std::malloc(size)));
            if (!bytes)
                return out;
            encoder.Emit(bytes.get());
        }
        // Read as every file is read: UIDs past 32 bits, which the library
        // refuses, come back whole.
        const PlistLibrary::Document readBack =
            PlistLibrary::Read(bytes.get(), static_cast<std::size_t>(size), &out.why);
        const plist_t raw = readBack.Root();
        if (!readBack || !PlistTreeCompare::SameTree(tree, raw))
            return out;
        // The library's comparison of keys stops at a zero byte; their XML
        // forms show them whole.
        if (zeroBytes && PlistTreeCompare::XmlOf(raw) != xml)
            return out;
        out.bytes = std::move(bytes);
        out.length = size;
    } catch (const std::bad_alloc&) {
        out = Output();
    } catch (const std::length_error&) {
        out = Output();
    }
    return out;
}
}
