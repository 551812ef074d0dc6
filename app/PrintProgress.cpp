/*
 * Shows a modal progress window only for work outlasting the delay: Start restarts the clock and
 * closes any window, Step creates the window on its first late call and then updates it at most
 * every 100 ms, and Finish closes it.
 */
#include "PrintProgress.h"

#include <wx/progdlg.h>
#include <wx/toplevel.h>

#include <algorithm>

namespace
{
// Steps a window shows: every step would cost more than the work.
constexpr long kUpdateMilliseconds = 100;
constexpr int kRange = 1000;
}

PrintProgress::PrintProgress(wxWindow* owner) : m_owner(owner)
{
}

PrintProgress::~PrintProgress() = default;

void PrintProgress::Start()
{
    Finish();
    m_lastUpdate = 0;
    m_clock.Start();
}

void PrintProgress::Step(const wxString& what, long long done, long long total)
{
    const long now = m_clock.Time();
    if (now < m_delay || (m_dialog && now - m_lastUpdate < kUpdateMilliseconds))
        return;
    m_lastUpdate = now;
    // Scaled to kRange: 250 of 1000 gives 250, done equal to total gives 999, and a total of 0 or
    // less gives 0.
    const int value =
        total > 0 ? static_cast<int>(std::min<long long>(kRange - 1, done * kRange / total)) : 0;
    if (!m_dialog) {
        m_dialog = std::make_unique<wxProgressDialog>(
            _("Printing"), what, kRange, m_owner ? wxGetTopLevelParent(m_owner) : nullptr,
            wxPD_APP_MODAL | wxPD_ELAPSED_TIME);
        ++m_windows;
    }
    m_dialog->Update(value, what);
}

void PrintProgress::Finish()
{
    m_dialog.reset();
}
