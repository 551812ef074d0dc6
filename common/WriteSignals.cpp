#include "WriteSignals.h"

#include <pthread.h>

namespace WriteSignals
{
namespace
{
constexpr int kEnding[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int kEndingCount = sizeof kEnding / sizeof kEnding[0];

volatile std::sig_atomic_t g_noted = 0;
int g_holders = 0;
struct sigaction g_previous[kEndingCount];
bool g_changed[kEndingCount];
sigset_t g_previousMask;

extern "C" void Note(int signal)
{
    if (g_noted == 0)
        g_noted = signal;
}

bool IsIgnored(const struct sigaction& action)
{
    return !(action.sa_flags & SA_SIGINFO) && action.sa_handler == SIG_IGN;
}
}

Ignored::Ignored(int signal) : m_signal(signal)
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    m_changed = sigaction(m_signal, &ignore, &m_previous) == 0;
}

Ignored::~Ignored()
{
    if (m_changed)
        sigaction(m_signal, &m_previous, nullptr);
}

EndingHeld::EndingHeld()
{
    if (g_holders++ > 0)
        return;
    sigset_t ending;
    sigemptyset(&ending);
    for (const int signal : kEnding)
        sigaddset(&ending, signal);
    // The writing thread takes none of them meanwhile: a handler run in it
    // could break off one of its system calls. One sent to the process goes
    // to another thread, or waits for this one.
    pthread_sigmask(SIG_BLOCK, &ending, &g_previousMask);
    struct sigaction note = {};
    note.sa_handler = Note;
    note.sa_mask = ending;
    note.sa_flags = SA_RESTART;
    for (int i = 0; i < kEndingCount; ++i) {
        struct sigaction current = {};
        g_changed[i] = sigaction(kEnding[i], nullptr, &current) == 0 && !IsIgnored(current) &&
                       sigaction(kEnding[i], &note, &g_previous[i]) == 0;
    }
}

EndingHeld::~EndingHeld()
{
    if (--g_holders > 0)
        return;
    for (int i = 0; i < kEndingCount; ++i)
        if (g_changed[i])
            sigaction(kEnding[i], &g_previous[i], nullptr);
    // A signal another thread took is raised again in this one; it waits,
    // with one that waited for this thread, until the mask goes. Each then
    // meets the handling the program had: the default ends it here.
    const int noted = g_noted;
    g_noted = 0;
    if (noted)
        raise(noted);
    pthread_sigmask(SIG_SETMASK, &g_previousMask, nullptr);
}
}
