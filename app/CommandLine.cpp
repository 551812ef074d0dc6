/*
 * Turns the process arguments into one requested action and carries out the actions that need no
 * window. Raw argument bytes are decoded as file names first, falling back to the locale's
 * conversion. Arguments the toolkit kept after taking its options are matched back to the raw
 * bytes they came from. MakeFilesAbsolute is meant to run before the working folder changes, and
 * RunWithoutWindow hands a conversion to CPlistXml::ConvertFile.
 */
#include "CommandLine.h"

#include "CPlistXml.h"
#include "FileNames.h"

#include <wx/filename.h>
#include <wx/strconv.h>

#include <cstdio>
#include <cstring>

CommandLine CommandLine::Parse(const wxArrayString& args)
{
    CommandLine line;
    // Chosen by count alone: {"prog","-b","in","out"} converts to binary, while {"prog","-b","in"}
    // (three) is an unknown parameter.
    switch (args.size()) {
    case 0:
    case 1:
        line.action = Action::OpenWindow;
        break;
    case 2:
        line.action = Action::OpenFile;
        line.file = args[1];
        break;
    case 4:
        if (args[1] == "-x" || args[1] == "-b") {
            line.action = Action::Convert;
            line.format = args[1] == "-x" ? PLIST_FILE_XML : PLIST_FILE_BINARY;
            line.input = args[2];
            line.output = args[3];
        } else {
            line.action = Action::UnknownParameter;
        }
        break;
    default:
        line.action = Action::UnknownParameter;
        break;
    }
    return line;
}

namespace
{
wxString DecodeArgument(const std::string& bytes)
{
    // A failed file-name conversion gives an empty string; only a non-empty input can fail, so
    // that case alone retries with the locale.
    const wxString name(bytes.c_str(), *wxConvFileName);
    if (!name.empty() || bytes.empty())
        return name;
    return wxString(bytes.c_str(), wxConvLocal);
}
}

wxArrayString CommandLine::Decode(const std::vector<std::string>& raw)
{
    wxArrayString args;
    for (const std::string& bytes : raw)
        args.Add(DecodeArgument(bytes));
    return args;
}

std::vector<std::string> CommandLine::ForToolkit(const std::vector<std::string>& raw)
{
    std::vector<std::string> handed;
    for (const std::string& bytes : raw) {
        // Bytes the locale cannot decode are handed on as "?", so every raw argument keeps its
        // position for Decode to match.
        const bool decodes = wxConvLocal.cMB2WC(bytes.c_str()).data() != nullptr;
        handed.push_back(decodes ? bytes : std::string("?"));
    }
    return handed;
}

wxArrayString CommandLine::Decode(const std::vector<std::string>& raw,
                                  const wxArrayString& toolkit)
{
    const std::vector<std::string> handed = ForToolkit(raw);
    wxArrayString args;
    std::size_t next = 0;
    // `next` only moves forward, so each toolkit argument takes the first unused raw argument
    // whose locale decoding equals it. Once the raw arguments run out, the toolkit's own string is
    // kept.
    for (const wxString& seen : toolkit) {
        // The toolkit decoded what it was handed with the locale's
        // conversion; the options it took away are skipped.
        while (next < handed.size() && wxString(handed[next].c_str(), wxConvLocal) != seen)
            ++next;
        args.Add(next < raw.size() ? DecodeArgument(raw[next++]) : seen);
    }
    return args;
}

void CommandLine::MakeFilesAbsolute(const wxString& folder)
{
    auto absolute = [&folder](wxString& path) {
        if (path.empty())
            return;
        wxFileName name(path);
        name.MakeAbsolute(folder);
        path = name.GetFullPath();
    };
    absolute(file);
    absolute(input);
    absolute(output);
}

bool CommandLine::NeedsWindow() const
{
    return action == Action::OpenWindow || action == Action::OpenFile;
}

int CommandLine::RunWithoutWindow(MessageSink& messages) const
{
    if (action != Action::Convert) {
        messages.Show("Unknown parameter.");
        return kFailureStatus;
    }
    CPlistXml converter(messages);
    // The input is checked before converting, so a missing input never opens or changes the
    // output.
    if (!wxFileName::FileExists(input)) {
        // Nothing to convert: the output keeps what it held.
        const std::string path = FileNames::Shown(input).utf8_string();
        std::fprintf(stderr, "Can't open file:\n%s\n", path.c_str());
        return kFailureStatus;
    }
    return converter.ConvertFile(input, output, format) ? 0 : kFailureStatus;
}
