#include "StoredConfig.h"

#include "FileWriter.h"

#include <wx/convauto.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <fstream>
#include <map>
#include <vector>

namespace
{
// Far beyond what the program ever stores; a larger file is not read.
constexpr std::streamoff kMaxFileBytes = 16 << 20;

// The toolkit's reading of a name in a key or a group header: a backslash
// keeps the character after it, a trailing one is dropped.
wxString Unescape(const wxString& text)
{
    wxString result;
    for (auto it = text.begin(); it != text.end(); ++it) {
        if (*it == '\\' && ++it == text.end())
            break;
        result += *it;
    }
    return result;
}

// Where the text of a key or group name ends: at `stop` or the end of the
// line, a backslash keeping the character after it.
size_t ScanTo(const wxString& line, size_t from, wxUniChar stop)
{
    size_t i = from;
    while (i < line.length() && line[i] != stop) {
        if (line[i] == '\\' && ++i == line.length())
            break;
        ++i;
    }
    return i;
}

// The group a header names, as the toolkit resolves it and compares it
// (without regard to case); empty for the root. Its path splitting drops
// empty parts, goes up at "..", never above the root, and at "." keeps the
// dot as the start of the next part.
wxString GroupKey(const wxString& name)
{
    std::vector<wxString> parts;
    wxString part;
    const wxString path = Unescape(name) + "/";
    for (wxUniChar c : path) {
        if (c != '/') {
            part += c;
            continue;
        }
        if (part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
        } else if (!part.empty()) {
            parts.push_back(part.Lower());
        }
        part.clear();
    }
    wxString key;
    for (const wxString& p : parts)
        key += "/" + p;
    return key;
}

std::vector<wxString> SplitLines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString line;
    for (auto it = text.begin(); it != text.end(); ++it) {
        if (*it != '\n' && *it != '\r') {
            line += *it;
            continue;
        }
        if (*it == '\r' && it + 1 != text.end() && *(it + 1) == '\n')
            ++it;
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

// Counts the toolkit's assertions while it lives, instead of showing them.
class AssertCounter
{
public:
    AssertCounter() : m_previous(wxSetAssertHandler(&AssertCounter::Count)) { s_count = 0; }
    ~AssertCounter() { wxSetAssertHandler(m_previous); }
    AssertCounter(const AssertCounter&) = delete;
    AssertCounter& operator=(const AssertCounter&) = delete;
    bool Any() const { return s_count > 0; }

private:
    static void Count(const wxString&, int, const wxString&, const wxString&, const wxString&)
    {
        ++s_count;
    }
    static int s_count;
    wxAssertHandler_t m_previous;
};
int AssertCounter::s_count = 0;
}

struct StoredConfig::Loaded
{
    std::string text; // UTF-8, the sound lines only
    bool readable = true;
};

StoredConfig::Loaded StoredConfig::Load(const wxString& path)
{
    wxLogNull quiet;
    Loaded loaded;
    if (!wxFileName::Exists(path, wxFILE_EXISTS_ANY))
        return loaded;
    // A folder, a device, no permission or too large: no settings, and the
    // file is left alone.
    loaded.readable = false;
    if (!wxFileName::FileExists(path))
        return loaded;
    std::ifstream file(path.fn_str(), std::ios::binary);
    if (!file.seekg(0, std::ios::end))
        return loaded;
    const std::streamoff size = file.tellg();
    if (size < 0 || size > kMaxFileBytes || !file.seekg(0))
        return loaded;
    std::string bytes(static_cast<size_t>(size), '\0');
    if (!file.read(&bytes[0], size))
        return loaded;
    const wxString text(bytes.data(), wxConvAuto(), bytes.size());
    loaded.text = SoundText(text).utf8_string();

    // Whatever the toolkit might still stop at must not stop the program:
    // it then starts with no settings and leaves the file alone.
    AssertCounter asserts;
    {
        wxMemoryInputStream stream(loaded.text.data(), loaded.text.size());
        wxFileConfig trial(stream, wxConvUTF8);
        trial.DisableAutoSave();
    }
    if (asserts.Any()) {
        loaded.text.clear();
        return loaded;
    }
    loaded.readable = true;
    return loaded;
}

namespace
{
template <class T>
T& Lvalue(T&& value)
{
    return value;
}
}

// The toolkit complains about lines it skips (a key without "=", text after
// a header): they are kept as they are, without a word.
StoredConfig::StoredConfig(const wxString& path) : StoredConfig(path, Load(path), wxLogNull()) {}

StoredConfig::StoredConfig(const wxString& path, const Loaded& loaded, const wxLogNull&)
    : wxFileConfig(Lvalue(wxMemoryInputStream(loaded.text.data(), loaded.text.size())),
                   wxConvUTF8),
      m_path(path),
      m_writable(loaded.readable)
{
    DisableAutoSave();
    m_onDisk = Text();
}

StoredConfig::~StoredConfig() = default;

std::string StoredConfig::Text()
{
    wxMemoryOutputStream out;
    Save(out, wxConvUTF8);
    std::string text(out.GetLength(), '\0');
    if (!text.empty())
        out.CopyTo(&text[0], text.size());
    return text;
}

bool StoredConfig::Flush(bool)
{
    if (!m_writable)
        return false;
    const std::string text = Text();
    if (text == m_onDisk)
        return true;
    if (!FileWriter::Replace(m_path, text.data(), text.size()).Ok())
        return false;
    m_onDisk = text;
    return true;
}

wxString StoredConfig::SoundText(const wxString& text)
{
    // Sections in the order of their first header; a group's later sections
    // join its first one.
    std::vector<std::vector<wxString>> sections(1);
    std::map<wxString, size_t> sectionOfGroup;
    std::vector<wxString>* current = &sections.front();

    for (const wxString& whole : SplitLines(text)) {
        // The toolkit reads a line up to its first NUL character.
        const wxString line = whole.substr(0, whole.find(wxUniChar(0)));
        size_t start = 0;
        while (start < line.length() && wxIsspace(line[start]))
            ++start;
        if (start == line.length() || line[start] == ';' || line[start] == '#') {
            current->push_back(whole);
            continue;
        }
        if (line[start] == '[') {
            const size_t end = ScanTo(line, start + 1, ']');
            if (end < line.length()) {
                const wxString group = GroupKey(line.substr(start + 1, end - start - 1));
                if (!group.empty()) {
                    const auto known = sectionOfGroup.find(group);
                    if (known != sectionOfGroup.end()) {
                        // A second header of a group: the toolkit stops at it.
                        current = &sections[known->second];
                        continue;
                    }
                    sectionOfGroup[group] = sections.size();
                }
                sections.emplace_back();
                current = &sections.back();
            }
            current->push_back(whole);
            continue;
        }
        const size_t equals = ScanTo(line, start, '=');
        if (equals < line.length()) {
            wxString name = line.substr(start, equals - start);
            if (Unescape(name.Trim()).empty())
                continue; // a value without a name: the toolkit stops at it
        }
        current->push_back(whole);
    }

    wxString result;
    for (const auto& section : sections)
        for (const wxString& line : section)
            result << line << '\n';
    return result;
}
