#pragma once
// What the file content needs from the outside world while it saves: showing
// a message, asking a yes/no question, the free space of a drive and a
// progress indicator. The editor plugs in the toolkit's dialogs; tests plug in
// a fake, so the content runs without a display.
#include <wx/string.h>

#include <cstdint>
#include <memory>

class FileContentHost
{
public:
    // One long operation. Update takes a value from 0 to the maximum given
    // when it started and returns false when the user asked to stop.
    class Progress
    {
    public:
        virtual ~Progress() = default;
        virtual bool Update(int value) = 0;
    };

    virtual ~FileContentHost() = default;

    // A message with an OK button.
    virtual void ShowMessage(const wxString& text, const wxString& caption, long style) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool AskYesNo(const wxString& text, const wxString& caption, long style) = 0;
    // Free bytes on the drive that holds `folder`; false when that cannot be had.
    virtual bool FreeSpace(const wxString& folder, std::uint64_t& freeBytes) = 0;
    // A progress indicator from 0 to `maximum`; `canAbort` offers a Cancel.
    virtual std::unique_ptr<Progress> StartProgress(const wxString& title, const wxString& message,
                                                    int maximum, bool canAbort) = 0;

    // The host contents use unless given another: the toolkit's dialogs.
    static FileContentHost& Default();
};
