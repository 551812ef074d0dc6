#pragma once
// The file content's host on the toolkit: message boxes, the toolkit's disk
// space query and an application-modal progress dialog.
#include "FileContentHost.h"

class ToolkitContentHost : public FileContentHost
{
public:
    void ShowMessage(const wxString& text, const wxString& caption, long style) override;
    bool AskYesNo(const wxString& text, const wxString& caption, long style) override;
    bool FreeSpace(const wxString& folder, std::uint64_t& freeBytes) override;
    std::unique_ptr<Progress> StartProgress(const wxString& title, const wxString& message,
                                            int maximum, bool canAbort) override;
};
