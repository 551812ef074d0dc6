#include "BinaryPlistCheck.h"

#include "BinaryPlistLayout.h"
#include "BinaryPlistReasons.h"
#include "PlistDepth.h"
#include "PlistXmlCheck.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <unordered_map>

namespace BinaryPlistCheck
{
namespace
{
using BinaryPlistLayout::BinaryPlist;
using BinaryPlistLayout::Object;
using BinaryPlistLayout::ObjectFault;
using BinaryPlistLayout::ReadNumber;
using BinaryPlistLayout::TrailerFault;
using namespace BinaryPlistReasons;

constexpr std::size_t kTooDeep = PlistDepth::kMaxDepth + 1;
// Counts stop growing here: far past every budget, far from overflowing.
constexpr uint64_t kSaturated = uint64_t(1) << 62;

uint64_t Add(uint64_t a, uint64_t b)
{
    return std::min(kSaturated, a + std::min(b, kSaturated));
}

unsigned Unit(const unsigned char* units, std::size_t i)
{
    return (units[2 * i] << 8) | units[2 * i + 1];
}

// What the library makes of UTF-16 text, found in one pass over its units.
struct Units
{
    uint64_t utf8 = 0; // the bytes of the UTF-8 it becomes: 1 to 3 a unit, 4 a surrogate pair
    std::size_t lone;  // the first unit that is half of a surrogate pair without the other; the count if none
    bool zero = false; // a unit 0, which ends a key the library hands out
};

Units ReadUnits(const unsigned char* units, std::size_t count)
{
    Units read;
    read.lone = count;
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned unit = Unit(units, i);
        if (unit < 0x80) {
            read.utf8 += 1;
            read.zero = read.zero || unit == 0;
        } else if (unit < 0x800) {
            read.utf8 += 2;
        } else if (unit < 0xD800 || unit >= 0xE000) {
            read.utf8 += 3;
        } else if (unit < 0xDC00 && i + 1 < count && (Unit(units, i + 1) & 0xFC00) == 0xDC00) {
            read.utf8 += 4;
            ++i;
        } else {
            read.utf8 += 3;
            read.lone = std::min(read.lone, i);
        }
    }
    return read;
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
        // What the walk did not see may nest any deep: a file it stops on
        // is deeper than the limit, so that no depth gate lets the library
        // read on where it stopped (an offset outside the objects the
        // library reads as text, then a chain of arrays it recurses into).
        Result result;
        result.depth = kTooDeep;
        const TrailerFault trailer = m_plist.ReadTrailer();
        if (trailer != TrailerFault::None) {
            result.why = OfTrailer(trailer, m_plist);
            return result;
        }
        try {
            m_state.assign(static_cast<std::size_t>(m_plist.Objects()), kUnvisited);
            m_oneOffsetEach = OffsetsIncrease();
            result.depth = Measure();
        } catch (const std::bad_alloc&) {
            result.why = "It has more objects (" + WithThousands(m_plist.Objects()) +
                         ") than this program has the memory to look at.";
            return result;
        }
        // Containers that share their bytes in part, each at an offset of
        // its own, would spell more than the objects' bytes hold.
        const uint64_t slots = (m_plist.TableOffset() - BinaryPlist::kHeader) / m_plist.RefSize();
        const uint64_t spelled = std::min(m_spelled, 1 + slots);
        if (!m_stop.empty()) {
            result.why = m_stop;
        } else if (result.depth > PlistDepth::kMaxDepth) {
            result.why = PlistDepth::TooDeep();
        } else if (m_values - std::min(m_values, spelled) > kMaxCopies) {
            result.why = "Its shared arrays and dictionaries, copied for every reference to them, would make "
                         "more than " + WithThousands(kMaxCopies) +
                         " values beyond the file's own, more than this program reads.";
        } else if (m_values > kMaxValues) {
            result.why = TooManyValues();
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
        result.zeroInUtf16 = !result.Refused() && m_zeroUnit;
        return result;
    }

private:
    static constexpr uint32_t kUnvisited = 0xFFFFFFFF;
    static constexpr uint32_t kOnPath = 0xFFFFFFFE;
    // A value looked at, whose measure is found again from its object;
    // others: the index of its measure (containers, UTF-16 text).
    static constexpr uint32_t kScalar = 0xFFFFFFFD;

    // What a value holds once every reference in it is copied.
    struct Measured
    {
        uint64_t values;
        uint64_t bytes;
        std::size_t height;
    };

    struct Frame
    {
        uint64_t index;
        Object object;
        uint64_t count; // references
        uint64_t next = 0;
        Measured inside{1, 0, 0}; // itself and its children so far; the tallest child
    };

    // A value the library reads in another form: where it lies, the bytes
    // to put at its start instead (never more than it has).
    struct Change
    {
        std::size_t offset;
        std::size_t end;
        std::string bytes;
        uint64_t uid; // a UID past 32 bits: its number
    };

    static std::string TooManyValues()
    {
        return "It holds more than " + WithThousands(kMaxValues) + " values, more than this program reads.";
    }

    // True when the offset table puts each object after the one before, as
    // every writer does: no two of its entries name one offset.
    bool OffsetsIncrease() const
    {
        uint64_t last = m_plist.Offset(0);
        for (uint64_t index = 1; index < m_plist.Objects(); ++index) {
            const uint64_t offset = m_plist.Offset(index);
            if (offset <= last)
                return false;
            last = offset;
        }
        return true;
    }

    // The index that stands for object `index`, met for the first time:
    // objects at one offset are one object (one value the file spells, its
    // references walked once), whatever entries of the table name it, so
    // the first index met there stands for the others.
    uint64_t FirstAt(uint64_t index)
    {
        if (m_oneOffsetEach)
            return index;
        return m_firstAt.emplace(m_plist.Offset(index), index).first->second;
    }

    // The depth; deeper than the limit when the walk stopped before the end
    // (m_stop says why, unless it is the depth).
    std::size_t Measure()
    {
        const uint64_t topIndex = FirstAt(m_plist.Top());
        Object top;
        if (!ReadObject(topIndex, top))
            return kTooDeep;
        if (!top.IsContainer()) {
            const Measured alone = Scalar(topIndex, top);
            m_values = alone.values;
            m_bytes = alone.bytes;
            return 0;
        }
        Push(topIndex, top);
        while (true) {
            Frame& frame = m_path.back();
            if (frame.next < frame.count) {
                const std::optional<uint64_t> named = m_plist.Reference(frame.object, frame.next++);
                if (!named || *named >= m_plist.Objects()) {
                    Fault(OfReference(named, m_plist));
                    return kTooDeep;
                }
                const uint64_t child = m_state[*named] == kUnvisited ? FirstAt(*named) : *named;
                const uint32_t known = m_state[child];
                if (known == kOnPath) {
                    Cycle(child);
                    return kTooDeep;
                }
                const bool measured = known != kUnvisited && known != kScalar;
                // The library refuses a key that is no text, wherever it is
                // met again.
                const bool key = frame.object.IsDict() && frame.next - 1 < frame.object.count;
                if (measured && !key) {
                    Take(frame.inside, m_measured[known]);
                    continue;
                }
                Object object;
                if (!ReadObject(child, object))
                    return kTooDeep;
                if (key && !object.IsText()) {
                    Fault(OfKey(object));
                    return kTooDeep;
                }
                if (measured) {
                    Take(frame.inside, m_measured[known]);
                    continue;
                }
                if (!object.IsContainer()) {
                    Take(frame.inside, Scalar(child, object));
                    continue;
                }
                // Every reference walked is a value the library makes:
                // containers sharing their bytes in part, each at an offset
                // of its own, would otherwise have them walked once each, in
                // time growing with the square of the file, before the count
                // refused them.
                m_walked = Add(m_walked, BinaryPlist::References(object));
                if (m_walked > kMaxValues) {
                    m_stop = TooManyValues();
                    return kTooDeep;
                }
                if (m_path.size() + 1 > PlistDepth::kMaxDepth)
                    return kTooDeep;
                Push(child, object);
                continue;
            }
            Measured measured = frame.inside;
            measured.height += 1;
            if (measured.height > PlistDepth::kMaxDepth)
                return kTooDeep;
            m_spelled = Add(m_spelled, frame.count);
            m_state[frame.index] = Keep(measured);
            m_path.pop_back();
            if (m_path.empty()) {
                m_values = measured.values;
                m_bytes = measured.bytes;
                return measured.height;
            }
            Take(m_path.back().inside, measured);
        }
    }

    void Push(uint64_t index, const Object& object)
    {
        m_state[index] = kOnPath;
        m_path.push_back(Frame{index, object, BinaryPlist::References(object)});
    }

    // The object `index`; false, with what is wrong kept, when the library
    // cannot read it.
    bool ReadObject(uint64_t index, Object& object)
    {
        const ObjectFault fault = m_plist.Read(index, &object);
        if (fault == ObjectFault::None)
            return true;
        Fault(OfObject(fault, object, m_plist));
        return false;
    }

    uint32_t Keep(const Measured& measured)
    {
        if (m_measured.size() >= kScalar)
            throw std::bad_alloc();
        m_measured.push_back(measured);
        return static_cast<uint32_t>(m_measured.size() - 1);
    }

    static void Take(Measured& into, const Measured& child)
    {
        into.values = Add(into.values, child.values);
        into.bytes = Add(into.bytes, child.bytes);
        into.height = std::max(into.height, child.height);
    }

    // A value that is no container, met through the references on the
    // path: what the library makes of it, looked at the first time.
    Measured Scalar(uint64_t index, const Object& object)
    {
        Measured value{1, 0, 0};
        const unsigned type = object.Type();
        // Text and data take a byte for each they hold, UTF-16 text at least
        // one a unit until it is looked at.
        if (type == 0x4 || type == 0x5 || type == 0x6)
            value.bytes = object.count;
        if (m_state[index] == kScalar)
            return value;
        m_state[index] = kScalar;
        // Text that only a copy of many references makes large is refused
        // by its count: the bytes of distinct objects are looked at while
        // they stay within the budget.
        m_looked = Add(m_looked, value.bytes);
        if (m_looked > m_textBudget)
            return value;
        const unsigned char* contents = m_plist.Data() + object.contents;
        const std::size_t size = static_cast<std::size_t>(object.count);
        if (type == 0x5 && std::memchr(contents, '\0', size)) {
            const std::string text(reinterpret_cast<const char*>(contents), size);
            Problem("holds a zero byte, where the property-list library would end it", &text);
        } else if (type == 0x6) {
            const Units units = ReadUnits(contents, size);
            value.bytes = units.utf8;
            m_looked = Add(m_looked, value.bytes - size);
            m_state[index] = Keep(value);
            m_zeroUnit = m_zeroUnit || units.zero;
            LookAtUtf16(object, units);
        } else if (type == 0x1 && (object.marker & 0x0F) == 4) {
            LookAtWideInteger(object);
        } else if (type == 0x8) {
            LookAtUid(object);
        }
        return value;
    }

    void LookAtUtf16(const Object& object, const Units& read)
    {
        const unsigned char* units = m_plist.Data() + object.contents;
        const std::size_t count = static_cast<std::size_t>(object.count);
        // The library cannot read empty UTF-16 text: it gets the empty text
        // of one byte a character, the same value.
        if (count == 0) {
            const std::string empty(1, static_cast<char>(0x50 | (object.marker & 0x0F)));
            m_patches.push_back({Offset(object), Offset(object) + 1, empty, 0});
            return;
        }
        if (read.lone == count)
            return;
        const std::string text = Utf8Of(units, count);
        Problem("holds " + UnitName(Unit(units, read.lone)) +
                    ", half of a UTF-16 surrogate pair without its other half, which is no character",
                &text);
    }

    // An integer of 16 bytes: the library keeps its low 8 bytes, meaning
    // themselves (0 to 2^64 - 1). A value from -2^63 to -1 is handed over
    // in 8 bytes, where they mean a signed number; any other is refused.
    void LookAtWideInteger(const Object& object)
    {
        const unsigned char* at = m_plist.Data() + object.contents;
        const uint64_t high = *ReadNumber(at, 8);
        const uint64_t low = *ReadNumber(at + 8, 8);
        if (high == 0)
            return;
        if (high == std::numeric_limits<uint64_t>::max() && (low >> 63) != 0) {
            std::string shorter(1, '\x13');
            shorter.append(reinterpret_cast<const char*>(at + 8), 8);
            m_patches.push_back({Offset(object), static_cast<std::size_t>(object.end), std::move(shorter), 0});
            return;
        }
        const unsigned __int128 value = (static_cast<unsigned __int128>(high) << 64) | low;
        const bool negative = (high >> 63) != 0;
        Problem("the integer " + Decimal(negative ? ~value + 1 : value, negative) +
                ", outside what this program holds (-9223372036854775808 to 18446744073709551615)");
    }

    // A UID: the library refuses one past 32 bits, which its tree holds. It
    // reads a placeholder of 4 bytes instead, put right afterwards.
    void LookAtUid(const Object& object)
    {
        const std::size_t size = (object.marker & 0x0F) + 1u;
        const std::optional<uint64_t> value = ReadNumber(m_plist.Data() + object.contents, size);
        if (!value)
            Problem("a UID of more than 64 bits, more than this program holds");
        else if (*value <= std::numeric_limits<uint32_t>::max())
            m_smallUids.push_back(*value);
        else
            m_patches.push_back({Offset(object), static_cast<std::size_t>(object.end), std::string(), *value});
    }

    static std::size_t Offset(const Object& object) { return static_cast<std::size_t>(object.offset); }

    // Where the reference being walked in `frame` leads: an item's place, a
    // key's text (also for its value), or the key's place when it is no
    // text the library reads.
    void Step(const Frame& frame, PlistXmlCheck::Where& where) const
    {
        const uint64_t place = frame.next - 1;
        if (!frame.object.IsDict())
            return where.Item(place + 1);
        const uint64_t entry = place < frame.object.count ? place : place - frame.object.count;
        const std::optional<uint64_t> key = m_plist.Reference(frame.object, entry);
        std::string text;
        if (key && *key < m_plist.Objects() && TextOf(*key, &text))
            return where.Key(text);
        where.Named("key " + std::to_string(entry + 1));
    }

    // The place the first `frames` frames of the path lead to.
    PlistXmlCheck::Where Where(std::size_t frames) const
    {
        PlistXmlCheck::Where where;
        for (std::size_t i = 0; i < frames; ++i)
            Step(m_path[i], where);
        return where;
    }

    std::string At() const { return Where(m_path.size()).Text(); }

    // Keeps the first problem, said with where the value lies: the keys and
    // item places on the path from the top. `text`: the text of a string or
    // key, which a string's message shows.
    void Problem(const std::string& what, const std::string* text = nullptr)
    {
        if (!m_problem.empty())
            return;
        const Frame* last = m_path.empty() ? nullptr : &m_path.back();
        const bool key = last && last->object.IsDict() && last->next - 1 < last->object.count;
        if (!text)
            m_problem = At() + ": " + what + ".";
        else if (key)
            m_problem = At() + ": the key " + what + ".";
        else
            m_problem = At() + ": the string " + PlistXmlCheck::Quoted(*text) + " " + what + ".";
    }

    // What the library cannot read, where the walk met it: the walk ends.
    void Fault(const std::string& what) { m_stop = At() + ": " + what + "."; }

    // A reference to `index`, a container on the path: it holds itself.
    void Cycle(uint64_t index)
    {
        std::size_t frame = 0;
        while (m_path[frame].index != index)
            ++frame;
        Fault(OfCycle(m_path[frame].object, Where(frame).Path()));
    }

    // The text of a string object for a message; false for any other.
    bool TextOf(uint64_t index, std::string* text) const
    {
        Object object;
        if (m_plist.Read(index, &object) != ObjectFault::None || !object.IsText())
            return false;
        const unsigned char* at = m_plist.Data() + object.contents;
        const std::size_t count = static_cast<std::size_t>(object.count);
        if (object.Type() == 0x5)
            text->assign(reinterpret_cast<const char*>(at), count);
        else
            *text = Utf8Of(at, count);
        return true;
    }

    // True when an object the library reads shares bytes with a value to
    // be handed over in another form (which only a crafted file does): it
    // would read the changed bytes. Every object read lies before the
    // offset table, so no change reaches it or the trailer.
    bool Overlapped() const
    {
        std::vector<std::pair<std::size_t, std::size_t>> changed;
        for (const Change& change : m_patches)
            changed.emplace_back(change.offset, change.end);
        std::sort(changed.begin(), changed.end());
        for (uint64_t index = 0; index < m_state.size(); ++index) {
            Object object;
            if (m_state[index] == kUnvisited || m_plist.Read(index, &object) != ObjectFault::None)
                continue;
            const std::size_t offset = Offset(object);
            // A change starting inside the object, or one before it that
            // runs into it (changes are objects too: overlapping ones are
            // found as the first case).
            const auto after = std::upper_bound(changed.begin(), changed.end(),
                                                std::make_pair(offset, std::numeric_limits<std::size_t>::max()));
            if (after != changed.end() && after->first < object.end)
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
    // No two entries of the offset table name one offset; else the first
    // index met at each offset.
    bool m_oneOffsetEach = true;
    std::unordered_map<uint64_t, uint64_t> m_firstAt;
    // The values the file spells itself: the top one and a reference for
    // each other, counted once for each container (each offset).
    uint64_t m_spelled = 1;
    uint64_t m_looked = 0;
    uint64_t m_walked = 0;
    // A UTF-16 unit 0 in text the walk met.
    bool m_zeroUnit = false;
    std::string m_problem;
    // Why the walk ended before the end: what the library cannot read, or
    // more values than this program reads.
    std::string m_stop;
    std::vector<Change> m_patches;
    std::vector<uint64_t> m_smallUids;
};
}

Result Check(const char* data, std::size_t length)
{
    return Walk(data, length).Run();
}
}
