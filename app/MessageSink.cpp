#include "MessageSink.h"

#include <cstdio>

void StandardErrorMessages::Show(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    std::fprintf(stderr, "%s\n", utf8.data());
    std::fflush(stderr);
}
