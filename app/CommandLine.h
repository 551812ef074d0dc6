#pragma once
// What the program was asked to do by its command line.
#include "MessageSink.h"
#include "PlistFileFormat.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <string>
#include <vector>

class CommandLine
{
public:
    enum class Action
    {
        OpenWindow,       // no argument
        OpenFile,         // one argument: a file to open ("-x" alone is a file name)
        Convert,          // "-x" or "-b", an input and an output
        UnknownParameter, // any other use
    };

    // `args` holds the program path first, as argv does.
    static CommandLine Parse(const wxArrayString& args);

    // The arguments the process was started with, decoded the way the
    // system encodes file names: UTF-8, also where the locale is plain C and
    // says ASCII (a build server, a cron job), which would garble them.
    static wxArrayString Decode(const std::vector<std::string>& raw);
    // The same for what the toolkit left of them after taking its own
    // options, decoded by the locale: each is decoded afresh from the raw
    // argument it came from. `toolkit` comes from the arguments ForToolkit
    // made of `raw`. Without raw arguments `toolkit` is returned.
    static wxArrayString Decode(const std::vector<std::string>& raw, const wxArrayString& toolkit);

    // The arguments to hand the window toolkit in place of `raw`. It decodes
    // them by the locale and drops, with a warning, every one it cannot
    // decode (a Latin-1 file name under a UTF-8 locale), before any code of
    // ours sees them; such an argument is handed over as a stand-in that
    // keeps its place, so that Decode finds its raw bytes again.
    static std::vector<std::string> ForToolkit(const std::vector<std::string>& raw);

    // Relative file arguments are taken against `folder` (the folder the
    // program was started in), before the program changes its working folder.
    void MakeFilesAbsolute(const wxString& folder);

    // True for the uses that open a window; the others (a conversion and an
    // unknown parameter) end without one.
    bool NeedsWindow() const;

    // Carries out a use that needs no window: converts the input to the
    // output in the requested form, or says "Unknown parameter.". Returns the
    // process exit status: 0 when the output was written, 255 otherwise; the
    // output is left untouched when the input cannot be read.
    int RunWithoutWindow(MessageSink& messages) const;

    Action action = Action::OpenWindow;
    wxString file;   // OpenFile
    wxString input;  // Convert
    wxString output; // Convert
    int format = 0;  // Convert: PLIST_FILE_XML or PLIST_FILE_BINARY

    static constexpr int kFailureStatus = 255;
};
