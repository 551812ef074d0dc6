#pragma once
// Where the document layer's messages for the user go. The layer itself knows
// no windows: the window program shows each message in a box, the command
// line writes it to standard error.
#include <wx/string.h>

class MessageSink
{
public:
    virtual ~MessageSink() = default;
    virtual void Show(const wxString& text) = 0;
};

// Each message as UTF-8 on standard error, ended by a new line; a control
// character in it other than a line end or a tab is shown as an escape.
class StandardErrorMessages : public MessageSink
{
public:
    void Show(const wxString& text) override;
};

// Shows nothing and keeps whether a message was asked for.
class NotedMessages : public MessageSink
{
public:
    void Show(const wxString&) override { m_any = true; }
    bool Any() const { return m_any; }

private:
    bool m_any = false;
};
