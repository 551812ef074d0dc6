/*
 * A file-content host for tests that records every message and yes/no question with its caption,
 * answers questions with answerYes, reports freeBytes as free space when freeSpaceKnown, and
 * counts progress starts and updates. Tests set the public fields before a save and read them
 * after.
 */
#pragma once
// A file-content host for tests: records messages and progress, answers
// questions and the free-space query as the test says.
#include "FileContentHost.h"

#include <vector>

class FakeContentHost : public FileContentHost
{
public:
    struct Message
    {
        wxString text;
        wxString caption;
    };

    std::vector<Message> messages;
    bool answerYes = true;
    bool freeSpaceKnown = true;
    // Half the largest 64-bit value, so no save runs short of space unless a test lowers it.
    std::uint64_t freeBytes = ~std::uint64_t(0) >> 1;
    int progressStarted = 0;
    int progressUpdates = 0;
    bool cancelProgress = false;

    void ShowMessage(const wxString& text, const wxString& caption, long) override
    {
        messages.push_back({text, caption});
    }
    bool AskYesNo(const wxString& text, const wxString& caption, long) override
    {
        // Questions land in messages too, so message counts include them.
        messages.push_back({text, caption});
        return answerYes;
    }
    bool FreeSpace(const wxString&, std::uint64_t& bytes) override
    {
        bytes = freeBytes;
        return freeSpaceKnown;
    }
    std::unique_ptr<Progress> StartProgress(const wxString&, const wxString&, int, bool) override
    {
        ++progressStarted;
        return std::make_unique<FakeProgress>(*this);
    }

private:
    class FakeProgress : public Progress
    {
    public:
        explicit FakeProgress(FakeContentHost& host) : m_Host(host) {}
        bool Update(int) override
        {
            ++m_Host.progressUpdates;
            // Returning false tells the caller to stop once cancelProgress is set.
            return !m_Host.cancelProgress;
        }

    private:
        FakeContentHost& m_Host;
    };
};
