#include "ToolkitAsserts.h"

#include "ShownBytes.h"

#include <wx/log.h>

#include <algorithm>
#include <cerrno>
#include <array>
#include <atomic>
#include <functional>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace
{
// A check's text is the toolkit's, but it can quote a file name or a value.
constexpr std::size_t kMostPieceBytes = 1000;

std::atomic<bool> g_toLog{true};

std::string Shown(const wxString& piece)
{
    ShownBytes::Style style;
    style.most = kMostPieceBytes;
    return ShownBytes::Escaped(piece.utf8_string(), style);
}

// Whether the place (file and line) is one to report: the first time it is
// met, among the first kMostPlaces places. Sets `last` when this place is
// the one after which no more are reported. Nothing here has a destructor:
// a check may fail while the program's static objects are being destroyed.
bool FirstTimeAt(const std::string& file, int line, bool& last)
{
    static std::mutex guard;
    static std::array<std::pair<std::size_t, int>, ToolkitAsserts::kMostPlaces> places;
    static std::size_t count = 0;
    const std::pair<std::size_t, int> place(std::hash<std::string>()(file), line);
    const std::lock_guard<std::mutex> lock(guard);
    if (count == places.size() ||
        std::find(places.begin(), places.begin() + std::ptrdiff_t(count), place) !=
            places.begin() + std::ptrdiff_t(count))
        return false;
    places[count++] = place;
    last = count == places.size();
    return true;
}

void WriteToStandardError(const std::string& line)
{
    // The line in one piece, as a rule in one write, so that lines of other
    // threads do not cut into it; no stream buffer is touched.
    const std::string whole = line + "\n";
    std::size_t done = 0;
    while (done < whole.size()) {
        const ssize_t n = write(STDERR_FILENO, whole.data() + done, whole.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

void Report(const std::string& line)
{
    WriteToStandardError(line);
    if (g_toLog)
        wxLogStatus("%s", wxString::FromUTF8(line.c_str()));
}

void OnFailedCheck(const wxString& file, int line, const wxString& function,
                   const wxString& condition, const wxString& message)
{
    // A check failing in the report of another one (in the log, say).
    thread_local bool reporting = false;
    if (reporting)
        return;
    reporting = true;
    bool last = false;
    if (FirstTimeAt(file.utf8_string(), line, last)) {
        Report(ToolkitAsserts::Report(file, line, function, condition, message));
        if (last)
            Report("tavrel: further failed checks inside the toolkit are not reported.");
    }
    reporting = false;
}
}

namespace ToolkitAsserts
{
wxAssertHandler_t ReportAndGoOn(bool toLog)
{
    g_toLog = toLog;
    return wxSetAssertHandler(OnFailedCheck);
}

std::string Report(const wxString& file, int line, const wxString& function,
                   const wxString& condition, const wxString& message)
{
    std::string report = "tavrel: a check inside the toolkit failed; the program goes on: " +
                         Shown(file) + "(" + std::to_string(line) + ")";
    if (!function.empty())
        report += " in " + Shown(function) + "()";
    report += ": \"" + Shown(condition) + "\"";
    if (!message.empty())
        report += " " + Shown(message);
    return report;
}
}
