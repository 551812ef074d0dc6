#pragma once
// The layout of a binary property list ("bplist00") as the property-list
// library reads it, for the checks made before it does: the trailer, the
// offset table, the objects and the references of containers. Numbers are
// read as the library reads them, whatever their size (offsets and
// references of 9 to 255 bytes included), and what the library refuses is
// found here too, with what is wrong: a check that gave up where the library
// reads on would hand it a file nobody looked at. So is what other readers
// read otherwise (a count of more than 8 bytes). Every read is
// bounds-checked: nothing here reads past the end. Plain C++: no toolkit.
#include <cstddef>
#include <cstdint>
#include <optional>

namespace BinaryPlistLayout
{
// A number of `size` big-endian bytes, as the library reads it: by its last
// 8 bytes when it has more. Nothing when the bytes before those are not all
// zero: other readers take such a number whole, past 64 bits.
inline std::optional<uint64_t> ReadNumber(const unsigned char* at, std::size_t size)
{
    for (; size > 8; ++at, --size)
        if (*at != 0)
            return std::nullopt;
    uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value = (value << 8) | at[i];
    return value;
}

// a * b + c, or UINT64_MAX when that does not fit.
inline uint64_t SaturatedMulAdd(uint64_t a, uint64_t b, uint64_t c)
{
    if (b != 0 && a > (UINT64_MAX - c) / b)
        return UINT64_MAX;
    return a * b + c;
}

// What keeps the library from reading the trailer.
enum class TrailerFault
{
    None,
    TooShort,         // fewer bytes than a header and a trailer
    NoOffsetSize,     // offsets of 0 bytes
    NoRefSize,        // references of 0 bytes
    NoObjects,
    TopPastObjects,   // the top object is not one of them
    TableOutside,     // the offset table starts outside the objects' bytes
    TablePastTrailer, // it runs into the trailer
};

// What keeps the library from reading an object.
enum class ObjectFault
{
    None,
    Outside,         // the offset table puts it outside the objects' bytes
    UnknownMarker,   // a marker the library reads as no value
    CountNotInteger, // a count of 15 or more not written as an integer
    // A count written in more than 8 bytes: the library reads its last 8,
    // Python's plistlib a shorter count from its first bytes, so the file
    // means one thing to one reader and another to the other.
    WideCount,
    PastObjects, // it runs past the objects into the offset table (or past the end)
};

// An object as the library reads it.
struct Object
{
    uint64_t offset = 0; // its marker (where the offset table puts it)
    unsigned char marker = 0;
    // The entries of an array or set (references), of a dictionary (keys,
    // then as many values), the bytes of data and one-byte text, the units
    // of UTF-16 text; 0 for the others.
    uint64_t count = 0;
    std::size_t contents = 0; // where what it holds starts
    uint64_t end = 0;         // past its last byte (UINT64_MAX: past every end)

    unsigned Type() const { return marker >> 4; }
    bool IsContainer() const { return Type() == 0xA || Type() == 0xC || Type() == 0xD; }
    bool IsDict() const { return Type() == 0xD; }
    bool IsText() const { return Type() == 0x5 || Type() == 0x6; }
};

class BinaryPlist
{
public:
    static constexpr std::size_t kHeader = 8;
    static constexpr std::size_t kTrailer = 32;

    BinaryPlist(const unsigned char* data, std::size_t length) : m_data(data), m_length(length) {}

    TrailerFault ReadTrailer()
    {
        if (m_length < kHeader + kTrailer)
            return TrailerFault::TooShort;
        const unsigned char* trailer = m_data + m_length - kTrailer;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objects = *ReadNumber(trailer + 8, 8);
        m_top = *ReadNumber(trailer + 16, 8);
        m_table = *ReadNumber(trailer + 24, 8);
        const uint64_t trailerAt = m_length - kTrailer;
        if (m_offsetSize == 0)
            return TrailerFault::NoOffsetSize;
        if (m_refSize == 0)
            return TrailerFault::NoRefSize;
        if (m_objects == 0)
            return TrailerFault::NoObjects;
        if (m_top >= m_objects)
            return TrailerFault::TopPastObjects;
        if (m_table < kHeader || m_table >= trailerAt)
            return TrailerFault::TableOutside;
        if (m_objects > (trailerAt - m_table) / m_offsetSize)
            return TrailerFault::TablePastTrailer;
        return TrailerFault::None;
    }

    uint64_t Objects() const { return m_objects; }
    unsigned OffsetSize() const { return m_offsetSize; }
    unsigned RefSize() const { return m_refSize; }
    uint64_t Top() const { return m_top; }
    const unsigned char* Data() const { return m_data; }
    std::size_t Length() const { return m_length; }
    // Where the offset table starts: objects lie before it, from the header on.
    std::size_t TableOffset() const { return static_cast<std::size_t>(m_table); }

    // Where the offset table puts object `index` (below Objects(), once the
    // trailer was read). One past 64 bits lies past every end.
    uint64_t Offset(uint64_t index) const
    {
        return ReadNumber(m_data + m_table + index * m_offsetSize, m_offsetSize).value_or(UINT64_MAX);
    }

    // Object `index` (below Objects(), once the trailer was read): where it
    // lies, what it holds, or why the library cannot read it (`object` then
    // holds what was read of it).
    ObjectFault Read(uint64_t index, Object* object) const
    {
        *object = Object();
        object->offset = Offset(index);
        if (object->offset < kHeader || object->offset >= m_table)
            return ObjectFault::Outside;
        const std::size_t offset = static_cast<std::size_t>(object->offset);
        object->marker = m_data[offset];
        const unsigned low = object->marker & 0x0F;
        std::size_t at = offset + 1;
        uint64_t size = 0; // bytes after the marker and the count
        switch (object->Type()) {
        case 0x0: // false, true
            if (low != 0x8 && low != 0x9)
                return ObjectFault::UnknownMarker;
            break;
        case 0x1: // integers of 1 to 16 bytes
            if (low > 4)
                return ObjectFault::UnknownMarker;
            size = uint64_t(1) << low;
            break;
        case 0x2: // reals of 4 or 8 bytes
            if (low != 2 && low != 3)
                return ObjectFault::UnknownMarker;
            size = uint64_t(1) << low;
            break;
        case 0x3: // a date
            if (low != 3)
                return ObjectFault::UnknownMarker;
            size = 8;
            break;
        case 0x8: // a UID of 1 to 16 bytes
            size = low + 1u;
            break;
        case 0x4:
        case 0x5:
        case 0x6:
        case 0xA:
        case 0xC:
        case 0xD: {
            object->count = low;
            if (low == 0x0F) {
                // Where the count's own bytes run into the offset table,
                // `end` is where they end.
                if (at >= m_table)
                    return Past(object, at + 1);
                if ((m_data[at] >> 4) != 0x1)
                    return ObjectFault::CountNotInteger;
                const std::size_t countSize = std::size_t(1) << (m_data[at] & 0x0F);
                if (countSize > 8)
                    return ObjectFault::WideCount;
                ++at;
                if (countSize > m_table - at)
                    return Past(object, at + countSize);
                object->count = *ReadNumber(m_data + at, countSize);
                at += countSize;
            }
            const unsigned type = object->Type();
            const uint64_t unit = type == 0x6 ? 2 : type == 0xD ? 2 * m_refSize : object->IsContainer() ? m_refSize : 1;
            size = SaturatedMulAdd(object->count, unit, 0);
            break;
        }
        default:
            return ObjectFault::UnknownMarker;
        }
        object->contents = at;
        return Past(object, SaturatedMulAdd(1, size, at));
    }

    // The references an object holds (keys and values of a dictionary).
    static uint64_t References(const Object& object)
    {
        if (!object.IsContainer())
            return 0;
        return object.IsDict() ? 2 * object.count : object.count;
    }

    // The number reference `k` of a readable container names: an object of
    // the file when it is below Objects(). Nothing for one past 64 bits.
    std::optional<uint64_t> Reference(const Object& container, uint64_t k) const
    {
        return ReadNumber(m_data + container.contents + k * m_refSize, m_refSize);
    }
private:
    ObjectFault Past(Object* object, uint64_t end) const
    {
        object->end = end;
        return end > m_table ? ObjectFault::PastObjects : ObjectFault::None;
    }

    const unsigned char* m_data;
    std::size_t m_length;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    uint64_t m_objects = 0;
    uint64_t m_top = 0;
    uint64_t m_table = 0;
};
}
