#include "PlistTextCompare.h"

#include "PlistLibrary.h"
#include "PlistTreeCompare.h"
#include "PlistXmlCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace PlistTextCompare
{
namespace
{
using Value = PlistXmlCheck::Value;
using Kind = Value::Kind;

// An integer that makes a "CF$UID" dictionary a UID: 0 or more ("-0"
// too), as PlistLibrary::Read takes it.
bool IsUidNumber(const Value& value)
{
    return value.kind == Kind::Integer && !(value.negative && value.integer != 0);
}

// Follows the tree while the values read from the text come, one at a time.
class Matcher
{
public:
    Matcher(plist_t root, bool zeroInKeys) : m_expected(root), m_zeroInKeys(zeroInKeys) {}

    void On(const Value& value)
    {
        if (m_same)
            m_same = Step(value);
    }

    // True when the text held the whole tree and nothing more.
    bool Same() const { return m_same && m_rootDone && m_stack.empty() && !m_expected && m_uidStep == 0; }

    // Why the text does not hold the tree, for the user.
    std::string Why() const
    {
        return m_why.empty() ? "Its XML form does not read back as the same document." : m_why;
    }

private:
    // A container of the tree, with what the text held of it so far.
    struct Level
    {
        explicit Level(plist_t node) : entries(node) {}
        PlistEntries entries;
        std::uint64_t count = 0; // entries met
        std::string key;         // a dictionary's: the key of the entry met last
        // A dictionary reads back as a UID when every key is "CF$UID" (a
        // repeated key is kept once, with its last value) and its last value
        // an integer of 0 or more.
        bool onlyUidKeys = true;
        bool lastUidNumber = false;

        bool ReadsAsUid() const { return entries.IsDict() && count > 0 && onlyUidKeys && lastUidNumber; }
    };

    bool Step(const Value& value)
    {
        if (m_uidStep != 0)
            return UidStep(value);
        if (!m_expected) {
            if (m_stack.empty())
                return false; // a value after the document
            Level& top = m_stack.back();
            if (value.kind == Kind::End) {
                if (top.entries.Next())
                    return false; // an entry missing
                const bool uid = top.ReadsAsUid();
                m_stack.pop_back();
                if (uid)
                    return Refuse(": a dictionary whose only key is \"CF$UID\" with an integer, which the XML "
                                  "form cannot hold: it reads back as a UID.");
                return true;
            }
            ++top.count;
            if (top.entries.IsDict()) {
                if (value.kind != Kind::Key)
                    return false;
                top.key = value.bytes;
                top.onlyUidKeys = top.onlyUidKeys && value.bytes == "CF$UID";
                return NextKey(top.entries, value.bytes);
            }
            m_expected = top.entries.Next();
            if (!m_expected)
                return false; // an item too many
        }
        if (!m_stack.empty())
            m_stack.back().lastUidNumber = IsUidNumber(value);
        const plist_t node = m_expected;
        m_expected = nullptr;
        m_rootDone = true;
        return Matches(node, value);
    }

    // Says what is wrong where the text stands now.
    bool Refuse(const std::string& what)
    {
        m_why = PlistXmlCheck::WhereOf(m_stack) + what;
        return false;
    }

    // The dictionary's next entry, whose key must be `key`; its value is
    // expected next.
    bool NextKey(PlistEntries& dict, const std::string& key)
    {
        char* text = nullptr;
        m_expected = dict.Next(m_zeroInKeys ? nullptr : &text);
        CBuffer owned(text);
        if (!m_expected)
            return false; // an entry too many
        if (!m_zeroInKeys)
            return text && key.size() == std::strlen(text) && key == text;
        std::string whole;
        return PlistTreeCompare::KeyText(plist_dict_item_get_key(m_expected), whole) && whole == key;
    }

    bool Matches(plist_t node, const Value& value)
    {
        switch (plist_get_node_type(node)) {
        case PLIST_DICT:
        case PLIST_ARRAY: {
            const bool dict = plist_get_node_type(node) == PLIST_DICT;
            if (value.kind != (dict ? Kind::Dict : Kind::Array))
                return false;
            m_stack.emplace_back(node);
            return true;
        }
        case PLIST_UID:
            // Written as its dictionary: "CF$UID" and the number.
            if (value.kind != Kind::Dict)
                return false;
            plist_get_uid_val(node, &m_uid);
            m_uidStep = 1;
            return true;
        case PLIST_STRING:
        case PLIST_DATA: {
            const bool string = plist_get_node_type(node) == PLIST_STRING;
            uint64_t length = 0;
            const char* bytes = string ? plist_get_string_ptr(node, &length) : plist_get_data_ptr(node, &length);
            if (!bytes)
                length = 0;
            return value.kind == (string ? Kind::String : Kind::Data) && value.bytes.size() == length &&
                   (length == 0 || std::memcmp(bytes, value.bytes.data(), value.bytes.size()) == 0);
        }
        case PLIST_BOOLEAN: {
            uint8_t on = 0;
            plist_get_bool_val(node, &on);
            return value.kind == Kind::Boolean && value.boolean == (on != 0);
        }
        case PLIST_UINT: {
            // By value: an 8-byte node from 2^63 on holds a negative number,
            // a 16-byte one its own.
            uint64_t number = 0;
            plist_get_uint_val(node, &number);
            const bool negative = number >> 63 && !PlistTreeCompare::IsWideInteger(node);
            return value.kind == Kind::Integer && value.integer == number &&
                   (value.negative && value.integer != 0) == negative;
        }
        case PLIST_REAL: {
            double number = 0;
            plist_get_real_val(node, &number);
            if (value.kind != Kind::Real)
                return false;
            return std::isnan(number) ? std::isnan(value.number)
                                      : std::memcmp(&number, &value.number, sizeof number) == 0;
        }
        case PLIST_DATE: {
            uint64_t bits = 0;
            if (value.kind != Kind::Date || !PlistTreeCompare::DateBits(node, &bits))
                return false;
            double seconds = 0;
            std::memcpy(&seconds, &bits, sizeof seconds);
            return std::floor(seconds) == value.number;
        }
        default:
            return false;
        }
    }

    // The rest of a UID's dictionary: its one key, its number, its end.
    bool UidStep(const Value& value)
    {
        switch (m_uidStep++) {
        case 1:
            return value.kind == Kind::Key && value.bytes == "CF$UID";
        case 2:
            return IsUidNumber(value) && value.integer == m_uid;
        default:
            m_uidStep = 0;
            return value.kind == Kind::End;
        }
    }

    plist_t m_expected;
    const bool m_zeroInKeys;
    std::vector<Level> m_stack;
    std::string m_why;
    bool m_same = true;
    bool m_rootDone = false;
    int m_uidStep = 0;
    uint64_t m_uid = 0;
};
}

bool SameDocument(plist_t tree, const char* text, std::size_t length, bool zeroInKeys, std::string* why)
{
    Matcher matcher(tree, zeroInKeys);
    auto differs = [why, &matcher]() {
        if (why)
            *why = matcher.Why();
        return false;
    };
    if (!tree || PlistLibrary::IsBinary(text, length))
        return differs();
    // Written as UTF-8 and declared so: read as it is, through the gates the
    // reader puts every text through, which say why they stop it.
    const char* const written = text;
    std::string decoded;
    std::string gate;
    if (!PlistLibrary::PassesXmlGates(text, length, decoded, &gate)) {
        if (why)
            *why = gate;
        return false;
    }
    if (text != written)
        return differs();
    const PlistXmlCheck::Problem problem =
        PlistXmlCheck::Check(text, length, [&matcher](const Value& value) { matcher.On(value); });
    return !problem.Found() && matcher.Same() ? true : differs();
}
}
