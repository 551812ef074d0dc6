#pragma once
// The one-shot timer that starts in-place editing a moment after a click on
// the current row, so that a double-click can still cancel it.
#include <wx/timer.h>

class xxTreeListMainWindow;

class xxTreeListRenameTimer : public wxTimer
{
public:
    explicit xxTreeListRenameTimer(xxTreeListMainWindow* owner);
    void Notify() override;

private:
    xxTreeListMainWindow* m_owner;
};
