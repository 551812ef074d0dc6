#include "FileDialogs.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace FileDialogs
{
wxString ChosenPath(const wxFileDialog& dialog)
{
    const wxString name = dialog.GetFilename();
    if (name.empty())
        return dialog.GetPath();
    if (wxFileName(name).IsAbsolute())
        return name;
    return wxFileName(dialog.GetDirectory(), name).GetFullPath();
}
}
