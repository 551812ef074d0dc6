#pragma once
// The database viewer's connection, without any window: opens a SQLite file
// so that nothing can be written or created beside it, and runs each query
// within bounds of time and memory that the user can also cut short. A
// database handed over from a document is outside input: a view may never
// end, or build values of any size.
#include <wx/string.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class wxSQLite3Exception;

// How far one query may go before it is stopped.
struct DbQueryLimits
{
    double seconds = 15;
    long long memoryBytes = 256LL << 20;
};

// Hears about a query while it runs, to show progress and offer Cancel.
class DbQueryObserver
{
public:
    virtual ~DbQueryObserver() = default;
    // Called again and again while a query runs (about every 50 ms when
    // SQLite works steadily), with the seconds since it began. Returning
    // false stops the query.
    virtual bool KeepGoing(double elapsedSeconds) = 0;
    // The query ended, whichever way.
    virtual void Finished() {}
};

class DbReader
{
public:
    // A cell shows at most this many characters, and this many lines, of a
    // value; a value cut short ends in "…".
    static constexpr int kMaxCellChars = 256;
    static constexpr int kMaxCellLines = 8;

    DbReader();
    ~DbReader();
    DbReader(const DbReader&) = delete;
    DbReader& operator=(const DbReader&) = delete;

    // Opens the file at `path` for reading only, in SQLite's immutable mode:
    // no lock, no journal, no write-ahead log or shared-memory file is
    // created, so it works in a folder the user may not write. A file that
    // is no database still opens; the first query fails. False, with
    // SQLite's reason in `error`, when it cannot be opened.
    bool Open(const wxString& path, wxString& error);
    bool IsOpen() const;
    void Close();

    // The names of the tables (`type` "table") or views ("view"), sorted.
    bool ReadNames(const wxString& type, std::vector<wxString>& names, wxString& error);

    // Reads the table or view `name`: its column labels, then at most
    // `maxRows` rows, one call each, with every value cut to what a cell
    // shows (NULL as ""). A row call returning false takes no more rows.
    // `truncated` tells whether there were rows left unread. A failed or
    // stopped query returns false with the reason in `error`; the calls made
    // until then stand.
    using ColumnsSink = std::function<void(const std::vector<wxString>& labels)>;
    using RowSink = std::function<bool(const std::vector<wxString>& cells)>;
    bool ReadRows(const wxString& name, int maxRows, const ColumnsSink& columns,
                  const RowSink& row, bool& truncated, wxString& error);

    void SetLimits(const DbQueryLimits& limits) { m_limits = limits; }
    const DbQueryLimits& GetLimits() const { return m_limits; }
    // The observer of the queries to come, or null; not owned.
    void SetObserver(DbQueryObserver* observer) { m_observer = observer; }
    DbQueryObserver* GetObserver() const { return m_observer; }

    // `name` as an SQL identifier: in double quotes, inner quotes doubled.
    static wxString QuoteIdentifier(const wxString& name);
    // The URI that opens `path` read-only and immutable: the absolute path,
    // every byte but letters, digits, "-._~/" percent-encoded (a "?" or "#"
    // in a file name must not start the URI's query or fragment). Empty
    // when the path has no name in the file system's encoding.
    static wxString ImmutableUri(const wxString& path);
    // The reason of a failure for the user: SQLite's message, said once.
    // The toolkit wrapper's text puts the name of the error code before it,
    // which is mostly the same words again.
    static wxString ErrorText(const wxSQLite3Exception& error);
    static wxString ErrorText(int code, const char* message);
    // What a cell shows of a value of `length` UTF-8 bytes.
    static wxString CellText(const char* utf8, size_t length);

private:
    class Query;
    enum class Stop { None, Cancelled, TimeOut };

    static int OnProgress(void* self);
    wxString StopReason(int code) const;

    struct Connection;
    std::unique_ptr<Connection> m_connection;
    DbQueryLimits m_limits;
    DbQueryObserver* m_observer = nullptr;

    // The running query's state, read by the progress callback.
    Stop m_stop = Stop::None;
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_lastReport;
};
