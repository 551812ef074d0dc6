#include "Resources.h"

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stdpaths.h>

namespace Resources
{
wxString ImageFolderFor(const wxString& executable)
{
    if (!executable.empty()) {
        const wxString beside =
            wxFileName(executable).GetPath(wxPATH_GET_SEPARATOR) + kImageFolder;
        if (wxFileName::DirExists(beside))
            return beside;
    }
    return kImageFolder;
}

wxString ImagePath(const wxString& name)
{
    // Started by a relative path from another folder, the working folder
    // says nothing about where the program lies; the executable does.
    static const wxString folder = ImageFolderFor(wxStandardPaths::Get().GetExecutablePath());
    return folder + name;
}

wxBitmap LoadImage(const wxString& name)
{
    const wxString path = ImagePath(name);
    if (!wxFileName::FileExists(path))
        return wxNullBitmap;
    wxLogNull quiet;
    return wxBitmap(path, wxBITMAP_TYPE_ANY);
}
}
