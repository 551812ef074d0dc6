#include "Resources.h"

#include <wx/filename.h>
#include <wx/log.h>

namespace Resources
{
wxString ImagePath(const wxString& name)
{
    return wxString(kImageFolder) + name;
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
