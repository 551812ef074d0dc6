/*
 * Turns the faults that BinaryPlistLayout finds into English text naming what is wrong and where,
 * and supplies the number and text formatting those messages and their callers use. OfTrailer
 * gives whole sentences, while OfObject, OfReference, OfKey and OfCycle give lower-case phrases
 * without a closing full stop. Objects are named through Kind and Sized. Each Of function returns
 * an empty string for a None fault.
 */
#include "BinaryPlistReasons.h"

#include "PlistXmlValues.h"

namespace BinaryPlistReasons
{
namespace
{
using BinaryPlistLayout::BinaryPlist;
using BinaryPlistLayout::Object;
using BinaryPlistLayout::ObjectFault;
using BinaryPlistLayout::TrailerFault;

// Only the low 8 bits are shown, as two upper-case digits, so marker 0x5F gives "0x5F".
std::string Hex(unsigned byte)
{
    static const char kHex[] = "0123456789ABCDEF";
    return std::string("0x") + kHex[(byte >> 4) & 0xF] + kHex[byte & 0xF];
}

// What an object is, with its article ("an array", "data").
std::string Kind(const Object& object)
{
    // Type is the marker's high nibble, so markers 0x50 to 0x5F and 0x60 to 0x6F are both "a
    // string". Unlisted nibbles such as 0x7 or 0x9 fall to "an object".
    switch (object.Type()) {
    case 0x0:
        return "a boolean";
    case 0x1:
        return "an integer";
    case 0x2:
        return "a real";
    case 0x3:
        return "a date";
    case 0x4:
        return "data";
    case 0x5:
    case 0x6:
        return "a string";
    case 0x8:
        return "a UID";
    case 0xA:
        return "an array";
    case 0xC:
        return "a set";
    case 0xD:
        return "a dictionary";
    default:
        return "an object";
    }
}

// An object with its size: "an array of 5 items", "an integer of 16 bytes".
std::string Sized(const Object& object)
{
    const std::string count = WithThousands(object.count);
    switch (object.Type()) {
    case 0x4:
    case 0x5:
        return Kind(object) + " of " + count + " bytes";
    case 0x6:
        return Kind(object) + " of " + count + " UTF-16 units";
    case 0xA:
    case 0xC:
        return Kind(object) + " of " + count + " items";
    case 0xD:
        return Kind(object) + " of " + count + " entries";
    default:
        return Kind(object) + " of " + WithThousands(object.end - object.offset - 1) + " bytes";
    }
}
}

std::string WithThousands(uint64_t value)
{
    // Commas are put in from the right: 1234567 gets one at 4 ("1234,567"), then one at 1
    // ("1,234,567"). Three digits or fewer get none.
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

std::string Decimal(unsigned __int128 magnitude, bool negative)
{
    std::string digits;
    // The loop runs at least once, so a magnitude of 0 gives "0". Values past 64 bits print whole:
    // 2^64 gives "18446744073709551616".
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
    // Always exactly four hex digits, with bits above 16 ignored: 0xD800 gives "U+D800".
    for (int shift = 12; shift >= 0; shift -= 4)
        name += kHex[(unit >> shift) & 0xF];
    return name;
}

std::string Utf8Of(const unsigned char* units, std::size_t count)
{
    std::string text;
    // `units` must hold 2 * count big-endian bytes. A high half followed by a low half makes one
    // code point, so D83D DE00 gives 0x1F600. Any other unit is handed to AppendUtf8 as it stands.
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

std::string OfTrailer(TrailerFault fault, const BinaryPlist& plist)
{
    // The subtraction is used only in the two table cases, which are reached only after the length
    // check passed, so it cannot wrap there.
    const std::size_t trailer = plist.Length() - BinaryPlist::kTrailer;
    switch (fault) {
    case TrailerFault::TooShort:
        return "It is too short for a binary property list: " + WithThousands(plist.Length()) +
               " bytes, where its header and trailer alone take 40.";
    case TrailerFault::NoOffsetSize:
        return "Its trailer gives the offsets of its objects a size of 0 bytes.";
    case TrailerFault::NoRefSize:
        return "Its trailer gives the references between its objects a size of 0 bytes.";
    case TrailerFault::NoObjects:
        return "Its trailer counts no objects.";
    case TrailerFault::TopPastObjects:
        return "Its trailer names object " + WithThousands(plist.Top()) +
               " as the top one, which the file does not have (it has " + WithThousands(plist.Objects()) + ").";
    case TrailerFault::TableOutside:
        return "Its trailer puts the offset table at byte " + WithThousands(plist.TableOffset()) +
               ", outside the bytes between the header and the trailer (8 to " + WithThousands(trailer - 1) + ").";
    case TrailerFault::TablePastTrailer:
        return "Its offset table of " + WithThousands(plist.Objects()) + " offsets of " +
               std::to_string(plist.OffsetSize()) + (plist.OffsetSize() == 1 ? " byte" : " bytes") +
               " each, from byte " + WithThousands(plist.TableOffset()) + ", runs into the trailer at byte " +
               WithThousands(trailer) + ".";
    case TrailerFault::None:
        break;
    }
    return std::string();
}

std::string OfObject(ObjectFault fault, const Object& object, const BinaryPlist& plist)
{
    // An `end` saturated to UINT64_MAX by an overflowing size also counts as past the end of the
    // file.
    const std::string past = object.end > plist.Length() ? "past the end of the file" : "into the offset table";
    switch (fault) {
    case ObjectFault::Outside:
        // This also covers offsets of more than 64 bits, which Offset returns as UINT64_MAX.
        if (object.offset >= plist.Length())
            return "the offset table puts it past the end of the file";
        return "the offset table puts it at byte " + WithThousands(object.offset) +
               ", outside the objects (from byte 8 to the offset table at byte " +
               WithThousands(plist.TableOffset()) + ")";
    case ObjectFault::UnknownMarker:
        return "an object of a kind the property-list library does not read (marker " + Hex(object.marker) + ")";
    case ObjectFault::CountNotInteger:
        return Kind(object) + " whose size is not written as an integer (marker " + Hex(object.marker) +
               ", then " + Hex(plist.Data()[object.offset + 1]) + ")";
    case ObjectFault::WideCount: {
        const unsigned count = plist.Data()[object.offset + 1];
        // The low nibble is a power of two: count byte 0x14 gives 16 bytes.
        return Kind(object) + " whose size is written in " + std::to_string(1u << (count & 0x0F)) +
               " bytes, which readers of the form read in different ways (marker " + Hex(object.marker) +
               ", then " + Hex(count) + ")";
    }
    case ObjectFault::PastObjects:
        // A size whose own bytes run past the objects is not known.
        if (object.contents == 0)
            return Kind(object) + " whose size runs " + past;
        // Here the count was read, so the text names it, for example "an array of 5 items, which
        // runs into the offset table".
        return Sized(object) + ", which runs " + past;
    case ObjectFault::None:
        break;
    }
    return std::string();
}

std::string OfReference(std::optional<uint64_t> index, const BinaryPlist& plist)
{
    // Reference returns nothing when the bytes before its last 8 are not all zero.
    if (!index)
        return "a reference of more than 64 bits, to no object of the file";
    return "a reference to object " + WithThousands(*index) + ", which the file does not have (it has " +
           WithThousands(plist.Objects()) + ")";
}

std::string OfKey(const Object& key)
{
    return "a key that is " + Kind(key) + ", not a string";
}

std::string OfCycle(const Object& container, const std::string& where)
{
    // "the array at the top", without the article.
    const std::string kind = Kind(container);
    // Everything after the first space is kept: "an array" gives "array". A kind with no space
    // finds npos, and npos + 1 wraps to 0, so the whole kind is kept.
    return "the " + kind.substr(kind.find(' ') + 1) + " at " + where + ", which would hold itself without end";
}
}
