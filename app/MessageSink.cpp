/*
 * Writes each message through ShownBytes to standard error, flushing so it appears at once.
 */
#include "MessageSink.h"

#include "ShownBytes.h"

#include <cstdio>

void StandardErrorMessages::Show(const wxString& text)
{
    const std::string shown = ShownBytes::Message(text.utf8_string());
    std::fprintf(stderr, "%s\n", shown.c_str());
    std::fflush(stderr);
}
