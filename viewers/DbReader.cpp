#include "DbReader.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/wxsqlite3.h>

#include <sqlite3.h>

namespace
{
// SQLite calls the progress callback after this many virtual-machine steps,
// a few dozen microseconds of work.
constexpr int kProgressSteps = 1000;
constexpr auto kReportInterval = std::chrono::milliseconds(50);

struct StatementFinalizer
{
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;
}

// The toolkit wrapper keeps SQLite's handle to itself; the bounds need it.
struct DbReader::Connection : wxSQLite3Database
{
    sqlite3* Handle() { return static_cast<sqlite3*>(GetDatabaseHandle()); }
};

// One bounded query: the clock starts, SQLite's heap may grow by the memory
// limit and no further (every temporary table and sort is kept in memory, so
// this bounds the temporary space too), and the observer hears the end.
class DbReader::Query
{
public:
    explicit Query(DbReader& reader) : m_reader(reader)
    {
        reader.m_stop = Stop::None;
        reader.m_started = reader.m_lastReport = std::chrono::steady_clock::now();
        m_previousLimit = sqlite3_hard_heap_limit64(-1);
        sqlite3_hard_heap_limit64(sqlite3_memory_used() + reader.m_limits.memoryBytes);
    }
    ~Query()
    {
        sqlite3_hard_heap_limit64(m_previousLimit);
        if (m_reader.m_observer)
            m_reader.m_observer->Finished();
    }
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

private:
    DbReader& m_reader;
    sqlite3_int64 m_previousLimit = 0;
};

DbReader::DbReader() = default;

DbReader::~DbReader()
{
    Close();
}

bool DbReader::IsOpen() const
{
    return m_connection && m_connection->IsOpen();
}

void DbReader::Close()
{
    if (!m_connection)
        return;
    try {
        if (m_connection->IsOpen())
            m_connection->Close();
    } catch (const wxSQLite3Exception&) {
        // Nothing was written, so there is nothing to lose.
    }
    m_connection.reset();
}

wxString DbReader::QuoteIdentifier(const wxString& name)
{
    wxString quoted = name;
    quoted.Replace("\"", "\"\"");
    return "\"" + quoted + "\"";
}

wxString DbReader::ImmutableUri(const wxString& path)
{
    wxFileName file(path);
    file.MakeAbsolute();
    const wxCharBuffer bytes = file.GetFullPath().fn_str();
    if (!bytes.data() || !*bytes.data())
        return wxString(); // no file-system name: an empty one would open a scratch database
    static const char kHex[] = "0123456789ABCDEF";
    wxString uri = "file://";
    for (const char* p = bytes.data(); *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            uri += wxUniChar(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

wxString DbReader::ErrorText(int code, const char* message)
{
    if (message && *message)
        return wxString::FromUTF8(message);
    return wxString::FromUTF8(sqlite3_errstr(code));
}

wxString DbReader::ErrorText(const wxSQLite3Exception& error)
{
    // The wrapper's text is "<name of the code>[<code>]: <message>".
    const wxString text = error.GetMessage();
    const wxString prefix = wxSQLite3Exception::ErrorCodeAsString(error.GetExtendedErrorCode()) +
                            wxString::Format("[%d]: ", error.GetExtendedErrorCode());
    wxString message;
    if (!text.StartsWith(prefix, &message))
        return text;
    return message.empty() ? wxSQLite3Exception::ErrorCodeAsString(error.GetExtendedErrorCode())
                           : message;
}

wxString DbReader::CellText(const char* utf8, size_t length)
{
    size_t at = 0;
    int chars = 0;
    int lines = 1;
    bool cut = false;
    while (at < length) {
        const unsigned char c = static_cast<unsigned char>(utf8[at]);
        if (chars == kMaxCellChars || (c == '\n' && lines == kMaxCellLines)) {
            cut = true;
            break;
        }
        if (c == '\n')
            ++lines;
        // Step over a whole sequence, so the cut never splits a character.
        size_t step = 1;
        if ((c & 0xE0) == 0xC0)
            step = 2;
        else if ((c & 0xF0) == 0xE0)
            step = 3;
        else if ((c & 0xF8) == 0xF0)
            step = 4;
        at = std::min(length, at + step);
        ++chars;
    }
    wxString text = wxString::FromUTF8(utf8, at);
    if (cut)
        text += wxString::FromUTF8("\xE2\x80\xA6");
    return text;
}

bool DbReader::Open(const wxString& path, wxString& error)
{
    Close();
    const wxString uri = ImmutableUri(path);
    if (uri.empty()) {
        error = _("The database could not be opened.");
        return false;
    }
    m_connection = std::make_unique<Connection>();
    try {
        m_connection->Open(uri, wxEmptyString,
                           WXSQLITE_OPEN_READONLY | WXSQLITE_OPEN_URI);
    } catch (const wxSQLite3Exception& e) {
        error = ErrorText(e);
        m_connection.reset();
        return false;
    }
    if (!m_connection->IsOpen()) {
        m_connection.reset();
        error = _("The database could not be opened.");
        return false;
    }
    sqlite3* db = m_connection->Handle();
    sqlite3_progress_handler(db, kProgressSteps, &DbReader::OnProgress, this);
    // Sorts and temporary tables stay in memory, where the heap limit holds
    // them; on disk they could fill it.
    sqlite3_exec(db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
    return true;
}

int DbReader::OnProgress(void* self)
{
    auto& reader = *static_cast<DbReader*>(self);
    if (reader.m_stop != Stop::None)
        return 1;
    const auto now = std::chrono::steady_clock::now();
    const double elapsed = std::chrono::duration<double>(now - reader.m_started).count();
    if (elapsed > reader.m_limits.seconds) {
        reader.m_stop = Stop::TimeOut;
        return 1;
    }
    if (reader.m_observer && now - reader.m_lastReport >= kReportInterval) {
        reader.m_lastReport = now;
        if (!reader.m_observer->KeepGoing(elapsed)) {
            reader.m_stop = Stop::Cancelled;
            return 1;
        }
    }
    return 0;
}

wxString DbReader::StopReason(int code) const
{
    if (m_stop == Stop::Cancelled)
        return _("The query was cancelled.");
    if (m_stop == Stop::TimeOut)
        return wxString::Format(_("The query took longer than %g seconds and was stopped."),
                                m_limits.seconds);
    if ((code & 0xFF) == SQLITE_NOMEM)
        return wxString::Format(_("The query needed more than %lld MB of memory and was stopped."),
                                m_limits.memoryBytes >> 20);
    return wxString();
}

bool DbReader::ReadNames(const wxString& type, std::vector<wxString>& names, wxString& error)
{
    names.clear();
    if (!IsOpen())
        return false;
    Query bounds(*this);
    try {
        wxSQLite3Statement query = m_connection->PrepareStatement(
            "SELECT name FROM sqlite_master WHERE type=? ORDER BY name");
        query.Bind(1, type);
        wxSQLite3ResultSet rows = query.ExecuteQuery();
        while (rows.NextRow())
            names.push_back(rows.GetString(0, wxEmptyString));
    } catch (const wxSQLite3Exception& e) {
        error = StopReason(e.GetErrorCode());
        if (error.empty())
            error = ErrorText(e);
        return false;
    }
    return true;
}

bool DbReader::ReadRows(const wxString& name, int maxRows, const ColumnsSink& columns,
                        const RowSink& row, bool& truncated, wxString& error)
{
    truncated = false;
    if (!IsOpen())
        return false;
    sqlite3* db = m_connection->Handle();
    Query bounds(*this);
    const auto fail = [&](int code) {
        error = StopReason(code);
        if (error.empty())
            error = ErrorText(code, sqlite3_errmsg(db));
        return false;
    };

    // One statement: the name is quoted as an identifier, so it can neither
    // break the query nor add statements. Asking for one row past the limit
    // tells whether there are more, and lets SQLite sort only that many.
    const wxString sql =
        wxString::Format("SELECT * FROM %s LIMIT %d", QuoteIdentifier(name), maxRows + 1);
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.utf8_str(), -1, &raw, nullptr);
    Statement statement(raw);
    if (rc != SQLITE_OK)
        return fail(rc);

    const int count = sqlite3_column_count(raw);
    std::vector<wxString> cells(count);
    for (int c = 0; c < count; ++c) {
        const char* label = sqlite3_column_name(raw, c);
        cells[c] = label ? wxString::FromUTF8(label) : wxString();
    }
    columns(cells);

    int rows = 0;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (rows == maxRows) {
            truncated = true;
            return true;
        }
        for (int c = 0; c < count; ++c) {
            if (sqlite3_column_type(raw, c) == SQLITE_NULL) {
                cells[c].clear();
                continue;
            }
            // Only the part a cell shows is converted; the value itself
            // stays in SQLite's buffer.
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, c));
            if (!text && sqlite3_errcode(db) == SQLITE_NOMEM)
                return fail(SQLITE_NOMEM);
            cells[c] = text ? CellText(text, size_t(sqlite3_column_bytes(raw, c))) : wxString();
        }
        if (!row(cells)) {
            truncated = true;
            return true;
        }
        ++rows;
    }
    if (rc != SQLITE_DONE)
        return fail(rc);
    return true;
}
