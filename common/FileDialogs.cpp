#include "FileDialogs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace FileDialogs
{
wxString ChosenPath(const wxFileDialog& dialog)
{
    // A path the dialog reports is the one the user chose: the folder it
    // reports can still be the one it opened in when the user typed a path
    // into the location field.
    const wxString path = dialog.GetPath();
    if (!path.empty())
        return path;
    const wxString name = dialog.GetFilename();
    if (name.empty() || wxFileName(name).IsAbsolute())
        return name;
    return wxFileName(dialog.GetDirectory(), name).GetFullPath();
}
}
