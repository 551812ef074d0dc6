#pragma once
// How far a long page layout or print run has come: nothing for work that
// ends in a moment, a progress window once it has run longer. Laying out a
// long document takes seconds, during which the program would otherwise
// look frozen.
#include <wx/stopwatch.h>
#include <wx/string.h>

#include <memory>

class wxProgressDialog;
class wxWindow;

class PrintProgress
{
public:
    // Work that ends within this many seconds shows nothing.
    static constexpr long kDelayMilliseconds = 500;

    explicit PrintProgress(wxWindow* owner);
    ~PrintProgress();

    // A piece of work begins.
    void Start();
    // `what` has come to `done` of `total`; shown once the work has run
    // longer than the delay.
    void Step(const wxString& what, long long done, long long total);
    // The work is over: the window goes.
    void Finish();

    void SetDelay(long milliseconds) { m_delay = milliseconds; }
    // How many windows were shown in all.
    int WindowsShown() const { return m_windows; }

private:
    wxWindow* m_owner;
    wxStopWatch m_clock;
    long m_delay = kDelayMilliseconds;
    long m_lastUpdate = 0;
    int m_windows = 0;
    std::unique_ptr<wxProgressDialog> m_dialog;
};
