#include "PlistXmlCheck.h"

#include "XmlTagEnd.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

namespace PlistXmlCheck
{
namespace
{
using Kind = Value::Kind;

constexpr std::size_t kShownText = 40;

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsBlank(std::string_view text)
{
    for (char c : text)
        if (!IsSpace(c))
            return false;
    return true;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && IsSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigit(char c)
{
    if (IsDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool SameLetters(std::string_view text, std::string_view lower)
{
    if (text.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
        if (c != lower[i])
            return false;
    }
    return true;
}

std::string Quoted(std::string_view text)
{
    std::string shown;
    for (char c : text.substr(0, kShownText)) {
        if (c == '\n' || c == '\r' || c == '\t') {
            shown += ' ';
        } else if (static_cast<unsigned char>(c) < 0x20) {
            static const char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[(c >> 4) & 0xF];
            shown += kHex[c & 0xF];
        } else {
            shown += c;
        }
    }
    return "\"" + shown + (text.size() > kShownText ? "...\"" : "\"");
}

// The bytes of a character in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Appends `text` with its line ends read as XML reads them.
void AppendLines(std::string& out, std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
    }
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

unsigned DaysInMonth(std::int64_t y, unsigned m)
{
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Reads 1 to `most` decimal digits at `at`; false when there are none or more.
bool Digits(std::string_view text, std::size_t& at, std::size_t most, unsigned& value)
{
    const std::size_t from = at;
    value = 0;
    while (at < text.size() && IsDigit(text[at]) && at - from < most + 1)
        value = value * 10 + static_cast<unsigned>(text[at++] - '0');
    return at > from && at - from <= most;
}

int Base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (IsDigit(c))
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

enum class Element
{
    Plist,
    Dict,
    Array,
    Key,
    String,
    Integer,
    Real,
    Date,
    Data,
    True,
    False,
    Unknown,
};

Element ElementNamed(std::string_view name)
{
    static const std::pair<std::string_view, Element> kNames[] = {
        {"plist", Element::Plist},     {"dict", Element::Dict},   {"array", Element::Array},
        {"key", Element::Key},         {"string", Element::String}, {"integer", Element::Integer},
        {"real", Element::Real},       {"date", Element::Date},   {"data", Element::Data},
        {"true", Element::True},       {"false", Element::False},
    };
    for (const auto& [text, element] : kNames)
        if (text == name)
            return element;
    return Element::Unknown;
}

bool IsContainer(Element e)
{
    return e == Element::Plist || e == Element::Dict || e == Element::Array;
}

bool IsText(Element e)
{
    return e == Element::Key || e == Element::String;
}

// The library reads only the first piece of a date or data value (text or
// a CDATA section); of the other values it joins the pieces.
bool IsInPieces(Element e)
{
    return e == Element::Date || e == Element::Data;
}

// An element still open.
struct Open
{
    Open(Element e, std::string_view n, const char* start) : element(e), name(n), at(start) {}

    Element element;
    std::string_view name;
    const char* at;             // its start tag
    const char* keyAt = nullptr; // Dict: the key still waiting for its value
    bool holdsValue = false;    // Plist: its value has come
    // A value's content: its pieces of text and CDATA sections.
    std::vector<std::string_view> pieces;
    std::string text; // Key, String with a sink: the text read so far
    // Date, Data: the last piece was text, and a comment, left out for the
    // library, came right after it: the text after the comment continues it.
    bool lastPieceText = false;
    bool textGoesOn = false;
    // Pieces joined across comments, which `pieces` shows; a deque keeps
    // them in place as it grows and when the element is moved.
    std::deque<std::string> joined;
    bool lastJoined = false;
};

class Checker
{
public:
    Checker(const char* data, std::size_t length, const ValueSink& sink, Edits* edits)
        : m_begin(data), m_p(data), m_end(data + length), m_sink(sink), m_edits(edits)
    {
    }

    Problem Run()
    {
        Walk();
        return m_problem;
    }

private:
    void Walk()
    {
        // A zero byte cannot stand in XML; after the last '>' some writers
        // leave padding, which loses nothing.
        const char* last = m_end;
        while (last > m_begin && last[-1] != '>')
            --last;
        if (const void* zero = std::memchr(m_begin, '\0', static_cast<std::size_t>(last - m_begin))) {
            Fail(static_cast<const char*>(zero), "", "a zero byte, which XML cannot hold");
            return;
        }
        while (m_p < m_end && !m_problem.Found()) {
            if (*m_p != '<')
                OnText();
            else if (Starts("<!--"))
                OnComment();
            else if (Starts("<![CDATA["))
                OnCdata();
            else if (Starts("<?"))
                OnInstruction();
            else if (Starts("<!"))
                OnDeclaration();
            else if (Starts("</"))
                OnEndTag();
            else
                OnStartTag();
        }
        if (m_problem.Found())
            return;
        if (!m_open.empty())
            Fail(m_open.back().at, Tag(m_open.back().name), "the document ends inside this element");
        else if (!m_rootDone)
            Fail(m_end, "", "the document holds no value");
    }

    bool Starts(std::string_view text) const
    {
        return static_cast<std::size_t>(m_end - m_p) >= text.size() &&
               std::memcmp(m_p, text.data(), text.size()) == 0;
    }

    // Just past the first `closing` after `from`; null when there is none.
    const char* Past(const char* from, std::string_view closing) const
    {
        const std::string_view rest(from, static_cast<std::size_t>(m_end - from));
        const std::size_t at = rest.find(closing);
        return at == std::string_view::npos ? nullptr : from + at + closing.size();
    }

    // The '>' that ends a tag, past quoted values and a bracketed subset;
    // null when there is none.
    const char* TagEnd(const char* from) const
    {
        const char* close = XmlTagEnd(from, m_end);
        return close == m_end ? nullptr : close;
    }

    static std::string Tag(std::string_view name) { return "<" + std::string(name) + ">"; }

    bool Fail(const char* at, std::string_view text, const std::string& why)
    {
        if (m_problem.Found())
            return false;
        std::size_t line = 1;
        for (const char* p = m_begin; p < at; ++p)
            if (*p == '\n' || (*p == '\r' && (p + 1 == m_end || p[1] != '\n')))
                ++line;
        m_problem.line = line;
        m_problem.text = text.empty() ? std::string() : Quoted(text);
        m_problem.why = why;
        return false;
    }

    void Emit(Value&& value)
    {
        if (m_sink)
            m_sink(value);
    }

    void EmitKind(Kind kind)
    {
        Value value;
        value.kind = kind;
        Emit(std::move(value));
    }

    // Text outside any tag: between entries only white space, inside a value
    // one of its pieces.
    void OnText()
    {
        const char* from = m_p;
        const void* lt = std::memchr(m_p, '<', static_cast<std::size_t>(m_end - m_p));
        m_p = lt ? static_cast<const char*>(lt) : m_end;
        const std::string_view text(from, static_cast<std::size_t>(m_p - from));
        if (m_open.empty()) {
            // Zero bytes here lie past the last '>': padding.
            for (char c : text)
                if (!IsSpace(c) && c != '\0') {
                    Fail(from, Trimmed(text),
                         m_rootDone ? "text after the end of the document" : "text before the document");
                    return;
                }
            return;
        }
        Open& top = m_open.back();
        if (IsContainer(top.element)) {
            if (!IsBlank(text))
                Fail(from, Trimmed(text), "text between the entries of " + Tag(top.name));
            return;
        }
        if (const void* amp = std::memchr(text.data(), '&', text.size())) {
            if (!IsText(top.element)) {
                Fail(static_cast<const char*>(amp), Trimmed(text),
                     "a reference inside " + Tag(top.name) + ", which the library does not read");
                return;
            }
        }
        if (IsText(top.element)) {
            ReadText(top, text);
            return;
        }
        AddPiece(top, text, true);
    }

    // A piece of a value: text, or a CDATA section.
    static void AddPiece(Open& top, std::string_view piece, bool text)
    {
        if (top.textGoesOn && text) {
            if (!top.lastJoined)
                top.joined.emplace_back(top.pieces.back());
            top.joined.back() += piece;
            top.pieces.back() = top.joined.back();
            top.lastJoined = true;
        } else {
            top.pieces.push_back(piece);
            top.lastJoined = false;
        }
        top.lastPieceText = text;
        top.textGoesOn = false;
    }

    void AddEdit(const char* at, std::size_t length, const char* with)
    {
        if (m_edits)
            m_edits->push_back(Edit{static_cast<std::size_t>(at - m_begin), length, with});
    }

    // Checks the references of a key or string and, for a sink, reads it.
    void ReadText(Open& top, std::string_view text)
    {
        std::size_t done = 0;
        for (std::size_t amp = text.find('&'); amp != std::string_view::npos; amp = text.find('&', done)) {
            if (m_sink)
                AppendLines(top.text, text.substr(done, amp - done));
            const std::size_t semi = text.find(';', amp);
            const std::string_view ref =
                text.substr(amp, semi == std::string_view::npos ? std::string_view::npos : semi - amp + 1);
            std::uint32_t c = 0;
            if (!Reference(text.data() + amp, ref, c))
                return;
            if (m_sink)
                AppendUtf8(top.text, c);
            done = semi + 1;
        }
        if (m_sink)
            AppendLines(top.text, text.substr(done));
    }

    // The character a reference (from '&' to ';') stands for.
    bool Reference(const char* at, std::string_view ref, std::uint32_t& c)
    {
        if (ref.size() < 3 || ref.back() != ';')
            return Fail(at, ref, "an \"&\" that begins no reference (write &amp;)");
        const std::string_view name = ref.substr(1, ref.size() - 2);
        static const std::pair<std::string_view, char> kNamed[] = {
            {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
        for (const auto& [text, character] : kNamed)
            if (name == text) {
                c = static_cast<unsigned char>(character);
                return true;
            }
        if (name[0] != '#')
            return Fail(at, ref, "a reference to an entity the property-list library does not know");
        const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
        const std::string_view digits = name.substr(hex ? 2 : 1);
        std::uint64_t value = 0;
        for (char d : digits) {
            const int digit = hex ? HexDigit(d) : (IsDigit(d) ? d - '0' : -1);
            if (digit < 0)
                return Fail(at, ref, "a character reference that is no number");
            value = value * (hex ? 16 : 10) + static_cast<unsigned>(digit);
            if (value > 0x10FFFF)
                return Fail(at, ref, "a character reference past the last character of Unicode");
        }
        if (digits.empty())
            return Fail(at, ref, "a character reference that is no number");
        if (value == 0)
            return Fail(at, ref, "a reference to the zero character, which XML cannot hold");
        if (value >= 0xD800 && value <= 0xDFFF)
            return Fail(at, ref, "a reference to half of a UTF-16 pair, which is no character");
        c = static_cast<std::uint32_t>(value);
        return true;
    }

    void OnComment()
    {
        const char* from = m_p;
        const char* past = Past(m_p + 4, "-->");
        if (!past) {
            Fail(from, "<!--", "a comment that never ends");
            return;
        }
        m_p = past;
        if (!m_open.empty() && IsInPieces(m_open.back().element)) {
            // The library would read only the text before it.
            Open& top = m_open.back();
            AddEdit(from, static_cast<std::size_t>(past - from), "");
            top.textGoesOn = top.textGoesOn || (!top.pieces.empty() && top.lastPieceText);
        }
    }

    void OnCdata()
    {
        const char* from = m_p;
        const char* past = Past(m_p + 9, "]]>");
        if (!past) {
            Fail(from, "<![CDATA[", "a CDATA section that never ends");
            return;
        }
        m_p = past;
        const std::string_view content(from + 9, static_cast<std::size_t>(past - 3 - (from + 9)));
        if (m_open.empty() || IsContainer(m_open.back().element)) {
            Fail(from, std::string_view(from, static_cast<std::size_t>(past - from)),
                 m_open.empty() ? "a CDATA section outside the document"
                                : "a CDATA section between the entries of " + Tag(m_open.back().name));
            return;
        }
        Open& top = m_open.back();
        if (IsText(top.element)) {
            if (m_sink)
                AppendLines(top.text, content);
            return;
        }
        AddPiece(top, content, false);
    }

    void OnInstruction()
    {
        const char* from = m_p;
        const char* past = Past(m_p + 2, "?>");
        if (!past) {
            Fail(from, "<?", "a processing instruction that never ends");
            return;
        }
        m_p = past;
        if (!m_open.empty() && !IsContainer(m_open.back().element))
            Fail(from, std::string_view(from, static_cast<std::size_t>(past - from)),
                 "a processing instruction inside " + Tag(m_open.back().name));
    }

    void OnDeclaration()
    {
        const char* from = m_p;
        const char* close = TagEnd(m_p + 2);
        if (!close) {
            Fail(from, "<!", "a declaration that never ends");
            return;
        }
        m_p = close + 1;
        const std::string_view text(from, static_cast<std::size_t>(m_p - from));
        if (text.compare(0, 9, "<!DOCTYPE") != 0 || !m_open.empty() || m_rootDone)
            Fail(from, text, "a declaration out of place: only <!DOCTYPE may stand before the document");
    }

    // The element name that follows `from`.
    std::string_view NameAt(const char* from) const
    {
        const char* end = from;
        while (end < m_end && !IsSpace(*end) && *end != '/' && *end != '>')
            ++end;
        return std::string_view(from, static_cast<std::size_t>(end - from));
    }

    void OnEndTag()
    {
        const char* from = m_p;
        const char* close = TagEnd(m_p + 2);
        if (!close) {
            Fail(from, "</", "a tag that never ends");
            return;
        }
        m_p = close + 1;
        const std::string_view tag(from, static_cast<std::size_t>(m_p - from));
        const std::string_view name = NameAt(from + 2);
        if (m_open.empty()) {
            Fail(from, tag, "an end tag that closes no element");
            return;
        }
        if (!IsBlank(std::string_view(name.data() + name.size(),
                                      static_cast<std::size_t>(close - (name.data() + name.size()))))) {
            Fail(from, tag, "an end tag that holds more than its name");
            return;
        }
        if (name != m_open.back().name) {
            Fail(from, tag, "an end tag that does not close " + Tag(m_open.back().name));
            return;
        }
        Close();
    }

    void OnStartTag()
    {
        const char* from = m_p;
        const char* close = TagEnd(m_p + 1);
        if (!close) {
            Fail(from, "<", "a tag that never ends");
            return;
        }
        m_p = close + 1;
        const std::string_view tag(from, static_cast<std::size_t>(m_p - from));
        const std::string_view name = NameAt(from + 1);
        const bool empty = close[-1] == '/' && close - 1 > from + name.size();
        const Element element = ElementNamed(name);
        if (element == Element::Key && empty)
            AddEdit(from, tag.size(), "<key></key>"); // the library cannot read <key/>
        if (element == Element::Unknown) {
            Fail(from, tag, name.empty() ? "a \"<\" that begins no tag (write &lt;)"
                                         : Tag(name) + " is no element of a property list");
            return;
        }
        if (!Enter(element, from, tag))
            return;
        m_open.emplace_back(element, name, from);
        if (element == Element::Dict || element == Element::Array)
            EmitKind(element == Element::Dict ? Kind::Dict : Kind::Array);
        if (empty)
            Close();
    }

    // Whether `element` may begin here; records it in its container.
    bool Enter(Element element, const char* at, std::string_view tag)
    {
        if (m_open.empty()) {
            if (m_rootDone)
                return Fail(at, tag, "a second document after the end of the first");
            if (element == Element::Key)
                return Fail(at, tag, "a key outside a dictionary");
            return true;
        }
        Open& top = m_open.back();
        if (!IsContainer(top.element))
            return Fail(at, tag, "an element inside " + Tag(top.name));
        if (element == Element::Plist)
            return Fail(at, tag, "a <plist> inside the document");
        switch (top.element) {
        case Element::Plist:
            if (element == Element::Key)
                return Fail(at, tag, "a key outside a dictionary");
            if (top.holdsValue)
                return Fail(at, tag, "a second value in <plist>, which holds one");
            top.holdsValue = true;
            return true;
        case Element::Array:
            if (element == Element::Key)
                return Fail(at, tag, "a key inside an array");
            return true;
        default: // Dict
            if (element == Element::Key) {
                if (top.keyAt)
                    return Fail(top.keyAt, KeyTag(top.keyAt), "a key without a value");
                top.keyAt = at;
                return true;
            }
            if (!top.keyAt)
                return Fail(at, tag, "a value without a key in a dictionary");
            top.keyAt = nullptr;
            return true;
        }
    }

    // The key element that starts at `at`, to show it.
    std::string_view KeyTag(const char* at) const
    {
        const char* past = Past(at, "</key>");
        return std::string_view(at, static_cast<std::size_t>((past ? past : m_p) - at));
    }

    void Close()
    {
        Open open = std::move(m_open.back());
        m_open.pop_back();
        if (m_open.empty())
            m_rootDone = true;
        switch (open.element) {
        case Element::Plist:
            if (!open.holdsValue)
                Fail(open.at, "<plist>", "a <plist> without a value");
            return;
        case Element::Dict:
            if (open.keyAt) {
                Fail(open.keyAt, KeyTag(open.keyAt), "a key without a value");
                return;
            }
            EmitKind(Kind::End);
            return;
        case Element::Array:
            EmitKind(Kind::End);
            return;
        case Element::Key:
        case Element::String: {
            Value value;
            value.kind = open.element == Element::Key ? Kind::Key : Kind::String;
            value.bytes = std::move(open.text);
            Emit(std::move(value));
            return;
        }
        default:
            CloseScalar(open);
            return;
        }
    }

    void CloseScalar(const Open& open)
    {
        std::string joined;
        std::string_view text;
        if (IsInPieces(open.element)) {
            for (std::string_view piece : open.pieces) {
                if (IsBlank(piece))
                    continue;
                if (!text.empty()) {
                    Fail(open.at, Tag(open.name), "a value in several pieces, which the library reads in part");
                    return;
                }
                text = piece;
            }
        } else {
            for (std::string_view piece : open.pieces)
                joined += piece;
            text = joined;
        }
        Value value;
        switch (open.element) {
        case Element::True:
        case Element::False:
            if (!IsBlank(text)) {
                Fail(open.at, Trimmed(text), Tag(open.name) + " holds text; write " + "<" + std::string(open.name) + "/>");
                return;
            }
            value.kind = Kind::Boolean;
            value.boolean = open.element == Element::True;
            break;
        case Element::Integer:
            if (!Integer(open.at, Trimmed(text), value))
                return;
            break;
        case Element::Real:
            if (!Real(open.at, Trimmed(text), value))
                return;
            break;
        case Element::Date:
            if (!Date(open.at, Trimmed(text), value) || !DateFitsTheReader(open.at, text))
                return;
            break;
        default: // Data
            if (!Data(open.at, text, value))
                return;
            break;
        }
        Emit(std::move(value));
    }

    bool Integer(const char* at, std::string_view text, Value& value)
    {
        value.kind = Kind::Integer;
        std::size_t i = 0;
        if (i < text.size() && (text[i] == '+' || text[i] == '-'))
            value.negative = text[i++] == '-';
        const bool hex = text.size() - i > 1 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X');
        if (hex)
            i += 2;
        const std::string_view digits = text.substr(i);
        const char* form = "not an integer: decimal digits, or 0x and hexadecimal digits, with a sign or none";
        if (digits.empty())
            return Fail(at, text.empty() ? "<integer>" : text, text.empty() ? "an empty <integer>" : form);
        std::uint64_t magnitude = 0;
        bool tooLarge = false;
        for (char d : digits) {
            const int digit = hex ? HexDigit(d) : (IsDigit(d) ? d - '0' : -1);
            if (digit < 0)
                return Fail(at, text, form);
            const unsigned base = hex ? 16 : 10;
            if (magnitude > (UINT64_MAX - static_cast<unsigned>(digit)) / base)
                tooLarge = true;
            magnitude = magnitude * base + static_cast<unsigned>(digit);
        }
        if (!hex && digits.size() > 1 && digits[0] == '0' && digits.find_first_not_of('0') != std::string_view::npos)
            return Fail(at, text, "a leading zero, which makes the library read the digits as an octal number");
        if (tooLarge || (value.negative && magnitude > (std::uint64_t{1} << 63)))
            return Fail(at, text,
                        "out of the range of an integer (-9223372036854775808 to 18446744073709551615)");
        value.integer = value.negative ? ~magnitude + 1 : magnitude;
        return true;
    }

    bool Real(const char* at, std::string_view text, Value& value)
    {
        value.kind = Kind::Real;
        if (text.empty())
            return Fail(at, "<real>", "an empty <real>");
        std::string_view rest = text;
        const bool negative = rest[0] == '-';
        if (rest[0] == '+' || rest[0] == '-')
            rest.remove_prefix(1);
        const char* form = "not a real number: digits with a point and an exponent or none, like 3.14 or -1e-5";
        if (SameLetters(rest, "nan") || SameLetters(rest, "inf") || SameLetters(rest, "infinity")) {
            value.number = rest[0] == 'n' || rest[0] == 'N' ? std::nan("") : HUGE_VAL;
        } else {
            std::size_t i = 0;
            std::size_t mantissa = 0;
            while (i < rest.size() && IsDigit(rest[i]))
                ++i, ++mantissa;
            if (i < rest.size() && rest[i] == '.')
                for (++i; i < rest.size() && IsDigit(rest[i]); ++i)
                    ++mantissa;
            if (mantissa == 0)
                return Fail(at, text, form);
            if (i < rest.size() && (rest[i] == 'e' || rest[i] == 'E')) {
                ++i;
                if (i < rest.size() && (rest[i] == '+' || rest[i] == '-'))
                    ++i;
                const std::size_t exponent = i;
                while (i < rest.size() && IsDigit(rest[i]))
                    ++i;
                if (i == exponent)
                    return Fail(at, text, form);
            }
            if (i != rest.size())
                return Fail(at, text, form);
            const auto read = std::from_chars(rest.data(), rest.data() + rest.size(), value.number,
                                              std::chars_format::general);
            if (read.ec == std::errc::result_out_of_range || std::isinf(value.number))
                return Fail(at, text, "out of the range of a real number");
            if (read.ec != std::errc() || read.ptr != rest.data() + rest.size())
                return Fail(at, text, form);
        }
        if (negative)
            value.number = -value.number;
        return true;
    }

    bool Date(const char* at, std::string_view text, Value& value)
    {
        value.kind = Kind::Date;
        const char* form = "not a date like 2020-12-31T23:59:59Z";
        unsigned year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
        std::size_t i = 0;
        auto next = [&text, &i](char c) { return i < text.size() && text[i] == c && ++i; };
        if (!Digits(text, i, 4, year) || !next('-') || !Digits(text, i, 2, month) || !next('-') ||
            !Digits(text, i, 2, day))
            return Fail(at, text.empty() ? "<date>" : text, form);
        if (next('T')) {
            if (!Digits(text, i, 2, hour))
                return Fail(at, text, form);
            if (next(':')) {
                if (!Digits(text, i, 2, minute))
                    return Fail(at, text, form);
                if (next(':') && !Digits(text, i, 2, second))
                    return Fail(at, text, form);
            }
        }
        if (!(next('Z') || next('z')) || i != text.size())
            return Fail(at, text, form);
        if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
            minute > 59 || second > 59)
            return Fail(at, text, "no such day or time of day");
        const std::int64_t days = DaysFromCivil(year, month, day) - DaysFromCivil(2001, 1, 1);
        value.number = static_cast<double>(days * 86400 + hour * 3600 + minute * 60 + second);
        return true;
    }

    // The library reads a date from at most 31 bytes after its leading white
    // space, and reads 1970-01-01 when white space after the date takes the
    // text past them.
    bool DateFitsTheReader(const char* at, std::string_view text)
    {
        constexpr std::size_t kDateReadBytes = 31;
        while (!text.empty() && IsSpace(text.front()))
            text.remove_prefix(1);
        if (text.size() <= kDateReadBytes)
            return true;
        return Fail(at, Trimmed(text), "white space after the date, past which the library reads no date");
    }

    bool Data(const char* at, std::string_view text, Value& value)
    {
        value.kind = Kind::Data;
        const char* form = "not Base64: A-Z, a-z, 0-9, + and / in groups of four, \"=\" only at the end";
        std::size_t count = 0;
        std::size_t padding = 0;
        std::uint32_t group = 0;
        for (char c : text) {
            if (IsSpace(c))
                continue;
            if (c == '=') {
                ++padding;
            } else {
                const int digit = Base64Digit(c);
                if (digit < 0 || padding > 0)
                    return Fail(at, Trimmed(text), form);
                group = (group << 6) | static_cast<std::uint32_t>(digit);
                if (count % 4 == 3 && m_sink) {
                    value.bytes += static_cast<char>(group >> 16);
                    value.bytes += static_cast<char>(group >> 8);
                    value.bytes += static_cast<char>(group);
                }
            }
            ++count;
        }
        if (count % 4 != 0 || padding > 2)
            return Fail(at, Trimmed(text), form);
        if (m_sink && padding > 0) {
            group <<= 6 * padding;
            value.bytes += static_cast<char>(group >> 16);
            if (padding == 1)
                value.bytes += static_cast<char>(group >> 8);
        }
        return true;
    }

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    const ValueSink& m_sink;
    Edits* m_edits;
    std::vector<Open> m_open;
    bool m_rootDone = false;
    Problem m_problem;
};
}

std::string Describe(const Problem& problem)
{
    if (!problem.Found())
        return std::string();
    std::string line = "Line " + std::to_string(problem.line) + ": ";
    if (!problem.text.empty())
        line += problem.text + ", ";
    return line + problem.why + ".";
}

Problem Check(const char* data, std::size_t length, const ValueSink& sink, Edits* edits)
{
    return Checker(data, length, sink, edits).Run();
}

bool ForLibrary(const char* data, std::size_t length, const Edits& edits, std::string& out)
{
    out.clear();
    if (edits.empty())
        return NormaliseLineEnds(data, length, out);
    out.reserve(length);
    std::size_t done = 0;
    for (const Edit& edit : edits) {
        AppendLines(out, std::string_view(data + done, edit.at - done));
        out += edit.with;
        done = edit.at + edit.length;
    }
    AppendLines(out, std::string_view(data + done, length - done));
    return true;
}

bool NormaliseLineEnds(const char* data, std::size_t length, std::string& out)
{
    const void* cr = std::memchr(data, '\r', length);
    if (!cr)
        return false;
    out.clear();
    out.reserve(length);
    const std::size_t before = static_cast<std::size_t>(static_cast<const char*>(cr) - data);
    out.append(data, before);
    AppendLines(out, std::string_view(data + before, length - before));
    return true;
}
}
