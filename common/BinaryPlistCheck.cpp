#include "BinaryPlistCheck.h"

#include "BinaryPlistLayout.h"
#include "PlistDepth.h"
#include "PlistXmlCheck.h"
#include "PlistXmlValues.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

namespace BinaryPlistCheck
{
namespace
{
using BinaryPlistLayout::BinaryPlist;
using BinaryPlistLayout::ReadBigEndian;

constexpr std::size_t kTooDeep = PlistDepth::kMaxDepth + 1;
// Counts stop growing here: far past every budget, far from overflowing.
constexpr uint64_t kSaturated = uint64_t(1) << 62;

uint64_t Add(uint64_t a, uint64_t b)
{
    return std::min(kSaturated, a + std::min(b, kSaturated));
}

std::string WithThousands(uint64_t value)
{
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string Decimal(unsigned __int128 magnitude, bool negative)
{
    std::string digits;
    do {
        digits.insert(digits.begin(), static_cast<char>('0' + static_cast<int>(magnitude % 10)));
        magnitude /= 10;
    } while (magnitude != 0);
    return negative ? "-" + digits : digits;
}

std::string UnitName(unsigned unit)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string name = "U+";
    for (int shift = 12; shift >= 0; shift -= 4)
        name += kHex[(unit >> shift) & 0xF];
    return name;
}

// UTF-16 units (big-endian) as UTF-8 for a message; half of a surrogate
// pair is written as its three bytes would be, which a message shows as
// bytes that are no UTF-8.
std::string Utf8Of(const unsigned char* units, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        uint32_t code = (units[2 * i] << 8) | units[2 * i + 1];
        if (code >= 0xD800 && code < 0xDC00 && i + 1 < count) {
            const uint32_t low = (units[2 * i + 2] << 8) | units[2 * i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        PlistXmlCheck::Values::AppendUtf8(text, code);
    }
    return text;
}

// The first unit of UTF-16 text that is half of a surrogate pair without the
// other half; `count` when there is none.
std::size_t LoneSurrogate(const unsigned char* units, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned unit = (units[2 * i] << 8) | units[2 * i + 1];
        if (unit < 0xD800 || unit >= 0xE000)
            continue;
        if (unit >= 0xDC00 || i + 1 == count)
            return i;
        const unsigned next = (units[2 * i + 2] << 8) | units[2 * i + 3];
        if (next < 0xDC00 || next >= 0xE000)
            return i;
        ++i;
    }
    return count;
}

class Walk
{
public:
    Walk(const char* data, std::size_t length)
        : m_plist(reinterpret_cast<const unsigned char*>(data), length),
          m_textBudget(std::max<uint64_t>(kMinTextBudget, 2 * static_cast<uint64_t>(length)))
    {
    }

    Result Run()
    {
        Result result;
        if (!m_plist.ReadTrailer())
            return result;
        try {
            m_state.assign(static_cast<std::size_t>(m_plist.Objects()), kUnvisited);
            result.depth = Measure();
        } catch (const std::bad_alloc&) {
            result.depth = kTooDeep;
        }
        if (result.depth > PlistDepth::kMaxDepth) {
            result.why = PlistDepth::TooDeep();
        } else if (m_values - std::min(m_values, m_spelled) > kMaxCopies) {
            result.why = "Its shared arrays and dictionaries, copied for every reference to them, would make "
                         "more than " + WithThousands(kMaxCopies) +
                         " values beyond the file's own, more than this program reads.";
        } else if (m_values > kMaxValues) {
            result.why = "It holds more than " + WithThousands(kMaxValues) +
                         " values, more than this program reads.";
        } else if (m_bytes > m_textBudget) {
            result.why = "Its shared text and data, copied for every reference to them, would take more than " +
                         WithThousands(m_textBudget >> 20) + " MB, more than this program reads.";
        } else if (!m_problem.empty()) {
            result.why = m_problem;
        } else if (!m_patches.empty() && Overlapped()) {
            result.why = "Its objects overlap a value that this program hands to the property-list library in "
                         "another form.";
        } else if (!m_patches.empty()) {
            Patch(result);
        }
        return result;
    }

private:
    static constexpr uint32_t kUnvisited = 0xFFFFFFFF;
    static constexpr uint32_t kOnPath = 0xFFFFFFFE;
    static constexpr uint32_t kScalar = 0xFFFFFFFD; // a value looked at; others: its container's measure

    // What a container holds once every reference in it is copied.
    struct Measured
    {
        uint64_t values;
        uint64_t bytes;
        std::size_t height;
    };

    struct Frame
    {
        uint64_t index;
        std::size_t refs;
        uint64_t count; // references
        uint64_t keys;  // a dictionary's entries (its first references are its keys); 0 for an array
        bool dict;
        uint64_t next = 0;
        Measured inside{1, 0, 0}; // itself and its children so far; the tallest child
    };

    // A value the library reads in another form: its offset, the bytes to
    // put there instead.
    struct Change
    {
        std::size_t offset;
        std::string bytes;
        uint64_t uid; // a UID past 32 bits: its number
    };

    std::size_t Measure()
    {
        Frame top{m_plist.Top(), 0, 0, 0, false};
        if (!Open(top)) {
            m_path.clear();
            const Measured alone = Scalar(top.index);
            m_values = alone.values;
            m_bytes = alone.bytes;
            return 0;
        }
        m_state[top.index] = kOnPath;
        m_path.push_back(top);
        while (true) {
            Frame& frame = m_path.back();
            if (frame.next < frame.count) {
                uint64_t child = 0;
                if (!m_plist.Reference(frame.refs, frame.next++, &child))
                    continue;
                const uint32_t known = m_state[child];
                if (known == kOnPath)
                    return kTooDeep; // a cycle: endless nesting
                if (known != kUnvisited && known != kScalar) {
                    Take(frame.inside, m_measured[known]);
                    continue;
                }
                Frame inner{child, 0, 0, 0, false};
                if (known == kScalar || !Open(inner)) {
                    Take(frame.inside, Scalar(child));
                    continue;
                }
                // Every reference walked is a value the library makes: many
                // objects sharing one container's bytes would otherwise have
                // them walked once each, in time growing with the square of
                // the file, before the count refused them.
                m_walked = Add(m_walked, inner.count);
                if (m_walked > kMaxValues) {
                    m_values = m_spelled = m_walked;
                    return 0;
                }
                if (m_path.size() + 1 > PlistDepth::kMaxDepth)
                    return kTooDeep;
                m_state[child] = kOnPath;
                m_path.push_back(inner);
                continue;
            }
            Measured measured = frame.inside;
            measured.height += 1;
            if (measured.height > PlistDepth::kMaxDepth)
                return kTooDeep;
            if (m_measured.size() >= kScalar)
                throw std::bad_alloc();
            m_spelled = Add(m_spelled, frame.count);
            m_state[frame.index] = static_cast<uint32_t>(m_measured.size());
            m_measured.push_back(measured);
            m_path.pop_back();
            if (m_path.empty()) {
                m_values = measured.values;
                m_bytes = measured.bytes;
                return measured.height;
            }
            Take(m_path.back().inside, measured);
        }
    }

    static void Take(Measured& into, const Measured& child)
    {
        into.values = Add(into.values, child.values);
        into.bytes = Add(into.bytes, child.bytes);
        into.height = std::max(into.height, child.height);
    }

    // Fills in a container's references; false for any other object.
    bool Open(Frame& frame) const
    {
        if (!m_plist.Container(frame.index, &frame.refs, &frame.count))
            return false;
        std::size_t offset = 0, contents = 0;
        frame.dict = m_plist.ObjectAt(frame.index, &offset) && (m_plist.Data()[offset] >> 4) == 0xD;
        if (frame.dict && !m_plist.Count(offset, &frame.keys, &contents))
            frame.keys = 0;
        return true;
    }

    // A value that is no container, met through the references on the
    // path: what the library makes of it, looked at the first time.
    Measured Scalar(uint64_t index)
    {
        Measured value{1, 0, 0};
        std::size_t offset = 0, contents = 0;
        uint64_t count = 0;
        if (!m_plist.ObjectAt(index, &offset))
            return value;
        const unsigned char* bytes = m_plist.Data();
        const unsigned type = bytes[offset] >> 4;
        const bool sized = type == 0x4 || type == 0x5 || type == 0x6;
        if (sized && m_plist.Count(offset, &count, &contents)) {
            const uint64_t room = m_plist.Length() - contents;
            value.bytes = type == 0x6 ? 3 * std::min(count, room / 2) : std::min(count, room);
            count = type == 0x6 ? std::min(count, room / 2) : std::min(count, room);
        }
        if (m_state[index] == kScalar)
            return value;
        m_state[index] = kScalar;
        // Text that only a copy of many references makes large is refused
        // by its count: the bytes of distinct objects are looked at while
        // they stay within the budget.
        m_looked = Add(m_looked, value.bytes);
        if (m_looked > m_textBudget)
            return value;
        const std::size_t size = static_cast<std::size_t>(count);
        if (type == 0x5 && std::memchr(bytes + contents, '\0', size)) {
            const std::string text(reinterpret_cast<const char*>(bytes + contents), size);
            Problem("holds a zero byte, where the property-list library would end it", &text);
        } else if (type == 0x6) {
            LookAtUtf16(bytes + contents, size);
        } else if (type == 0x1 && (bytes[offset] & 0x0F) == 4) {
            LookAtWideInteger(offset);
        } else if (type == 0x8) {
            LookAtUid(offset);
        }
        return value;
    }

    void LookAtUtf16(const unsigned char* units, std::size_t count)
    {
        const std::size_t lone = LoneSurrogate(units, count);
        if (lone == count)
            return;
        const unsigned unit = (units[2 * lone] << 8) | units[2 * lone + 1];
        const std::string text = Utf8Of(units, count);
        Problem("holds " + UnitName(unit) + ", half of a UTF-16 surrogate pair without its other half, " +
                    "which is no character",
                &text);
    }

    // An integer of 16 bytes: the library keeps its low 8 bytes, meaning
    // themselves (0 to 2^64 - 1). A value from -2^63 to -1 is handed over
    // in 8 bytes, where they mean a signed number; any other is refused.
    void LookAtWideInteger(std::size_t offset)
    {
        if (m_plist.Length() - offset < 17)
            return;
        const unsigned char* at = m_plist.Data() + offset + 1;
        const uint64_t high = ReadBigEndian(at, 8);
        const uint64_t low = ReadBigEndian(at + 8, 8);
        if (high == 0)
            return;
        if (high == std::numeric_limits<uint64_t>::max() && (low >> 63) != 0) {
            std::string shorter(1, '\x13');
            shorter.append(reinterpret_cast<const char*>(at + 8), 8);
            m_patches.push_back({offset, std::move(shorter), 0});
            return;
        }
        const unsigned __int128 value = (static_cast<unsigned __int128>(high) << 64) | low;
        const bool negative = (high >> 63) != 0;
        Problem("the integer " + Decimal(negative ? ~value + 1 : value, negative) +
                ", outside what this program holds (-9223372036854775808 to 18446744073709551615)");
    }

    // A UID: the library refuses one past 32 bits, which its tree holds. It
    // reads a placeholder of 4 bytes instead, put right afterwards.
    void LookAtUid(std::size_t offset)
    {
        const std::size_t size = (m_plist.Data()[offset] & 0x0F) + 1u;
        if (m_plist.Length() - offset - 1 < size)
            return;
        const unsigned char* at = m_plist.Data() + offset + 1;
        const std::size_t high = size > 8 ? size - 8 : 0;
        for (std::size_t i = 0; i < high; ++i)
            if (at[i] != 0) {
                Problem("a UID of more than 64 bits, more than this program holds");
                return;
            }
        const uint64_t value = ReadBigEndian(at + high, static_cast<unsigned>(size - high));
        if (value <= std::numeric_limits<uint32_t>::max())
            m_smallUids.push_back(value);
        else
            m_patches.push_back({offset, std::string(), value});
    }

    // Keeps the first problem, said with where the value lies: the keys and
    // item places on the path from the top. `text`: the text of a string or
    // key, which a string's message shows.
    void Problem(const std::string& what, const std::string* text = nullptr)
    {
        if (!m_problem.empty())
            return;
        std::string where = m_path.empty() ? "At the top" : "At ";
        for (const Frame& frame : m_path) {
            if (&frame != &m_path.front())
                where += " / ";
            const uint64_t place = frame.next - 1;
            if (!frame.dict) {
                where += "item " + std::to_string(place + 1);
                continue;
            }
            const bool key = place < frame.keys;
            uint64_t keyIndex = 0;
            if (m_plist.Reference(frame.refs, key ? place : place - frame.keys, &keyIndex))
                where += PlistXmlCheck::Quoted(TextOf(keyIndex));
        }
        const bool key = !m_path.empty() && m_path.back().dict && m_path.back().next - 1 < m_path.back().keys;
        if (!text)
            m_problem = where + ": " + what + ".";
        else if (key)
            m_problem = where + ": the key " + what + ".";
        else
            m_problem = where + ": the string " + PlistXmlCheck::Quoted(*text) + " " + what + ".";
    }

    // The text of a string object for a message.
    std::string TextOf(uint64_t index) const
    {
        std::size_t offset = 0, contents = 0;
        uint64_t count = 0;
        if (!m_plist.ObjectAt(index, &offset) || !m_plist.Count(offset, &count, &contents))
            return std::string();
        const unsigned type = m_plist.Data()[offset] >> 4;
        const uint64_t room = m_plist.Length() - contents;
        const unsigned char* at = m_plist.Data() + contents;
        if (type == 0x5)
            return std::string(reinterpret_cast<const char*>(at), static_cast<std::size_t>(std::min(count, room)));
        if (type == 0x6)
            return Utf8Of(at, static_cast<std::size_t>(std::min(count, room / 2)));
        return std::string();
    }

    // Past the last byte of the object at `offset`, as far as the bytes go.
    std::size_t End(std::size_t offset) const
    {
        const unsigned char marker = m_plist.Data()[offset];
        const unsigned low = marker & 0x0F;
        uint64_t size = 1;
        std::size_t contents = 0;
        uint64_t count = 0;
        switch (marker >> 4) {
        case 0x1:
        case 0x2:
            size = 1 + (uint64_t(1) << low);
            break;
        case 0x3:
            size = 9;
            break;
        case 0x8:
            size = 2 + low;
            break;
        case 0x4:
        case 0x5:
        case 0x6:
        case 0xA:
        case 0xC:
        case 0xD: {
            if (!m_plist.Count(offset, &count, &contents))
                break;
            const unsigned type = marker >> 4;
            const uint64_t unit = type == 0x6 ? 2 : type == 0xA || type == 0xC ? m_plist.RefSize()
                                  : type == 0xD                             ? 2 * m_plist.RefSize()
                                                                            : 1;
            const uint64_t room = m_plist.Length() - contents;
            return contents + static_cast<std::size_t>(std::min(room, count > room ? room : count * unit));
        }
        default:
            break;
        }
        return static_cast<std::size_t>(std::min<uint64_t>(m_plist.Length(), offset + size));
    }

    // True when an object the library reads shares bytes with a value to
    // be handed over in another form (which only a crafted file does): it
    // would read the changed bytes.
    bool Overlapped()
    {
        std::vector<std::pair<std::size_t, std::size_t>> changed;
        for (const Change& change : m_patches)
            changed.emplace_back(change.offset, End(change.offset));
        std::sort(changed.begin(), changed.end());
        // The offset table and the trailer are read too: a change reaching
        // them would send the library to objects this walk never met.
        const std::size_t table = std::min(m_plist.TableOffset(), m_plist.Length() - 32);
        for (const auto& [from, to] : changed)
            if (to > table)
                return true;
        for (uint64_t index = 0; index < m_state.size(); ++index) {
            std::size_t offset = 0;
            if (m_state[index] == kUnvisited || !m_plist.ObjectAt(index, &offset))
                continue;
            // A change starting inside the object, or one before it that
            // runs into it (changes are objects too: overlapping ones are
            // found as the first case).
            const auto after = std::upper_bound(changed.begin(), changed.end(),
                                                std::make_pair(offset, std::numeric_limits<std::size_t>::max()));
            if (after != changed.end() && after->first < End(offset))
                return true;
            auto before = after;
            while (before != changed.begin() && (before - 1)->first == offset)
                --before;
            if (before != changed.begin() && (before - 1)->second > offset)
                return true;
        }
        return false;
    }

    // The bytes for the library, and the numbers of the placeholder UIDs:
    // numbers no UID of 32 bits in the document has.
    void Patch(Result& result)
    {
        std::sort(m_smallUids.begin(), m_smallUids.end());
        result.forLibrary.assign(reinterpret_cast<const char*>(m_plist.Data()), m_plist.Length());
        uint64_t placeholder = 0;
        auto used = m_smallUids.begin();
        for (Change& change : m_patches) {
            if (change.bytes.empty()) {
                while (used != m_smallUids.end() && *used <= placeholder) {
                    placeholder = std::max(placeholder, *used + 1);
                    ++used;
                }
                change.bytes = '\x83';
                for (int shift = 24; shift >= 0; shift -= 8)
                    change.bytes += static_cast<char>((placeholder >> shift) & 0xFF);
                result.uids.emplace_back(placeholder++, change.uid);
            }
            result.forLibrary.replace(change.offset, change.bytes.size(), change.bytes);
        }
    }

    BinaryPlist m_plist;
    const uint64_t m_textBudget;
    std::vector<uint32_t> m_state;
    std::vector<Measured> m_measured;
    std::vector<Frame> m_path;
    uint64_t m_values = 0;
    uint64_t m_bytes = 0;
    // The values the file spells itself: the top one and a reference for
    // each other, counted once for each container.
    uint64_t m_spelled = 1;
    uint64_t m_looked = 0;
    uint64_t m_walked = 0;
    std::string m_problem;
    std::vector<Change> m_patches;
    std::vector<uint64_t> m_smallUids;
};
}

Result Check(const char* data, std::size_t length)
{
    return Walk(data, length).Run();
}
}
