#pragma once
// What signals may do while a file is being written.
// - A write past the file size limit raises SIGXFSZ, and one into a pipe
//   that nobody reads any more SIGPIPE; either would end the program with
//   every unsaved document in it. While a write runs they are ignored, so
//   that the write only fails.
// - A logout or `kill` (SIGTERM), Ctrl+C (SIGINT) and a closed terminal
//   (SIGHUP) end the program: the command-line converter at once, the window
//   program from its event loop. Where the bytes of a file change where they
//   lie, or a finished copy is between its name and its place, ending then
//   would leave the file damaged or a file beside it: such a signal waits
//   until the file is whole again, then does what it would have done.
// Both programs write through the one file writer, which holds these
// signals; neither needs to know. A signal the user had the program ignore
// (nohup) stays ignored.
#include <csignal>

namespace WriteSignals
{
// Ignores one signal while it lives.
class Ignored
{
public:
    explicit Ignored(int signal);
    ~Ignored();
    Ignored(const Ignored&) = delete;
    Ignored& operator=(const Ignored&) = delete;

private:
    int m_signal;
    struct sigaction m_previous = {};
    bool m_changed = false;
};

// Holds SIGTERM, SIGINT and SIGHUP back while it lives: one that comes
// meanwhile, to any thread, is noted, and once the last holder goes it is
// raised again with the handling the program had before (the default ends
// the program by that signal). Holders may nest; the writer runs on one
// thread.
class EndingHeld
{
public:
    EndingHeld();
    ~EndingHeld();
    EndingHeld(const EndingHeld&) = delete;
    EndingHeld& operator=(const EndingHeld&) = delete;
};
}
