/*
 * Shows each message from the document layer in a centred box with an OK button.
 */
#include "MessageBoxes.h"

#include "UserMessage.h"

namespace
{
class BoxSink : public MessageSink
{
public:
    void Show(const wxString& text) override
    {
        UserMessage::Show(text, "Message", wxOK | wxCENTRE);
    }
};
}

MessageSink& MessageBoxes()
{
    // Built on the first call and shared by every caller after it.
    static BoxSink boxes;
    return boxes;
}
