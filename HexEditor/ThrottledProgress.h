#pragma once
// A progress indicator redrawn at most every 100 ms: drawing it for every
// piece of a multi-gigabyte save or search would cost more than the work.
#include "FileContentHost.h"

#include <chrono>
#include <memory>

class ThrottledProgress
{
public:
    explicit ThrottledProgress(std::unique_ptr<FileContentHost::Progress> progress)
        : m_Progress(std::move(progress))
    {
    }

    // Returns false once the user asked to stop.
    bool Update(int value, bool force = false)
    {
        if (!m_Progress || !m_Going)
            return m_Going;
        const auto now = std::chrono::steady_clock::now();
        if (!force && now - m_Last < std::chrono::milliseconds(100))
            return true;
        m_Last = now;
        m_Going = m_Progress->Update(value);
        return m_Going;
    }

private:
    std::unique_ptr<FileContentHost::Progress> m_Progress;
    std::chrono::steady_clock::time_point m_Last{};
    bool m_Going = true;
};
