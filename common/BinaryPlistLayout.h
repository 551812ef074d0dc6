#pragma once
// The layout of a binary property list ("bplist00") as the checks made before
// the library reads one need it: the trailer, the offset table, the object
// markers and the references of containers. Every read is bounds-checked:
// what lies outside the bytes reads as "no object" or "no container" (the
// library refuses such a file itself), and nothing here reads past the end.
// Plain C++: no toolkit.
#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace BinaryPlistLayout
{
inline uint64_t ReadBigEndian(const unsigned char* at, unsigned size)
{
    uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = (value << 8) | at[i];
    return value;
}

class BinaryPlist
{
public:
    BinaryPlist(const unsigned char* data, std::size_t length) : m_data(data), m_length(length) {}

    bool ReadTrailer()
    {
        constexpr std::size_t kHeader = 8;
        constexpr std::size_t kTrailer = 32;
        if (m_length < kHeader + kTrailer)
            return false;
        const unsigned char* trailer = m_data + m_length - kTrailer;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objects = ReadBigEndian(trailer + 8, 8);
        m_top = ReadBigEndian(trailer + 16, 8);
        const uint64_t table = ReadBigEndian(trailer + 24, 8);
        const uint64_t tableRoom = m_length - kTrailer;
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 ||
            m_objects == 0 || m_top >= m_objects || table < kHeader || table > tableRoom ||
            m_objects > (tableRoom - table) / m_offsetSize)
            return false;
        m_table = m_data + table;
        return true;
    }

    uint64_t Objects() const { return m_objects; }
    unsigned RefSize() const { return m_refSize; }
    uint64_t Top() const { return m_top; }
    const unsigned char* Data() const { return m_data; }
    std::size_t Length() const { return m_length; }
    // Where the offset table starts; it and the trailer run from there on,
    // whatever lies between them.
    std::size_t TableOffset() const { return static_cast<std::size_t>(m_table - m_data); }

    // Where object `index` (below Objects()) starts: the offset of its
    // marker byte; false when the table points outside the bytes.
    bool ObjectAt(uint64_t index, std::size_t* offset) const
    {
        const uint64_t at = ReadBigEndian(m_table + index * m_offsetSize, m_offsetSize);
        if (at >= m_length)
            return false;
        *offset = static_cast<std::size_t>(at);
        return true;
    }

    // The number of entries an object whose marker is at `offset` declares
    // (its low nibble, or the integer that follows a nibble of 0xF) and
    // where its contents start. A count whose integer runs past the end
    // reads as UINT64_MAX. False when an 0xF nibble is not followed by an
    // integer marker or nothing follows the marker.
    bool Count(std::size_t offset, uint64_t* count, std::size_t* contents) const
    {
        std::size_t at = offset + 1;
        uint64_t entries = m_data[offset] & 0x0F;
        if (entries == 0x0F) {
            if (at >= m_length || (m_data[at] >> 4) != 0x1)
                return false;
            const unsigned size = 1u << (m_data[at] & 0x0F);
            ++at;
            if (size > 8 || size > m_length - at)
                entries = UINT64_MAX;
            else
                entries = ReadBigEndian(m_data + at, size);
            at += std::min<std::size_t>(size, m_length - at);
        }
        *count = entries;
        *contents = at;
        return true;
    }

    // Where the references of object `index` start and how many there are
    // (keys and values of a dictionary); false for anything but an array,
    // set or dictionary. A count running past the end is cut to the refs
    // that are there: following too many can only make the depth larger.
    bool Container(uint64_t index, std::size_t* refs, uint64_t* count) const
    {
        std::size_t offset = 0;
        if (!ObjectAt(index, &offset))
            return false;
        const unsigned type = m_data[offset] >> 4;
        if (type != 0xA && type != 0xC && type != 0xD)
            return false;
        std::size_t at = 0;
        uint64_t entries = 0;
        if (!Count(offset, &entries, &at))
            return false;
        const uint64_t room = (m_length - at) / m_refSize;
        if (type == 0xD)
            entries = entries > UINT64_MAX / 2 ? UINT64_MAX : entries * 2;
        *refs = at;
        *count = std::min(entries, room);
        return true;
    }

    // The object that reference `k` of a container points at; false when it
    // names no object.
    bool Reference(std::size_t refs, uint64_t k, uint64_t* index) const
    {
        *index = ReadBigEndian(m_data + refs + k * m_refSize, m_refSize);
        return *index < m_objects;
    }

private:
    const unsigned char* m_data;
    std::size_t m_length;
    const unsigned char* m_table = nullptr;
    unsigned m_offsetSize = 0;
    unsigned m_refSize = 0;
    uint64_t m_objects = 0;
    uint64_t m_top = 0;
};
}
