#pragma once
// A side editor for the launcher's tests: instead of a window, it does to
// the file what the test asks, at once (well within the same second).
#include "CEditorBase.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

class StandInEditor : public CEditorBase
{
public:
    std::function<void(const wxString& path)> edit;
    // The title the side window would get; "not opened" until it runs.
    wxString seenName = "not opened";

    void Open(const wxString& path, const wxString& name, wxWindow*) override
    {
        seenName = name;
        if (edit)
            edit(path);
    }
};

inline struct timespec MtimeOf(const wxString& path)
{
    struct stat st = {};
    stat(path.fn_str(), &st);
    return st.st_mtim;
}

inline void SetMtime(const wxString& path, const struct timespec& when)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ(utimensat(AT_FDCWD, path.fn_str(), times, 0), 0);
}

// Gives the file the modification time of `before` but for its nanoseconds:
// a save within the same second that a whole-second comparison misses.
inline void SameSecond(const wxString& path, struct timespec before)
{
    before.tv_nsec ^= 1;
    SetMtime(path, before);
}
