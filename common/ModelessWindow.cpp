#include "ModelessWindow.h"

#include <wx/dialog.h>
#include <wx/fdrepdlg.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#ifdef __WXGTK__
#include <dlfcn.h>
#endif

namespace ModelessWindow
{
void TakeOwnInput(wxTopLevelWindow* window)
{
#ifdef __WXGTK__
    if (!window || !window->GetHandle())
        return;
    // The toolkit links GTK already; its functions are looked up at run time
    // so that building needs no GTK development files.
    using GroupNew = void* (*)();
    using GroupAdd = void (*)(void*, void*);
    using Unref = void (*)(void*);
    const auto groupNew = reinterpret_cast<GroupNew>(dlsym(RTLD_DEFAULT, "gtk_window_group_new"));
    const auto groupAdd =
        reinterpret_cast<GroupAdd>(dlsym(RTLD_DEFAULT, "gtk_window_group_add_window"));
    const auto unref = reinterpret_cast<Unref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    if (!groupNew || !groupAdd || !unref)
        return;
    void* group = groupNew();
    groupAdd(group, window->GetHandle());
    unref(group); // the window holds the group from now on
#else
    (void)window;
#endif
}

wxFindReplaceDialog* ShowFindDialog(wxWindow* searched, wxFindReplaceData* data,
                                    const wxString& title, int style)
{
    auto* dialog = new wxFindReplaceDialog(searched, data, title, style);
    // The dialog hands its requests to its top-level parent, which knows
    // nothing of them: bring them to the window that searches.
    wxWeakRef<wxWindow> target(searched);
    for (const auto& type : {wxEVT_FIND, wxEVT_FIND_NEXT, wxEVT_FIND_REPLACE,
                              wxEVT_FIND_REPLACE_ALL, wxEVT_FIND_CLOSE})
        dialog->Bind(type, [target](wxFindDialogEvent& event) {
            if (target)
                target->GetEventHandler()->ProcessEvent(event);
        });
    auto* owner = dynamic_cast<wxDialog*>(wxGetTopLevelParent(searched));
    if (owner && owner->IsModal())
        TakeOwnInput(dialog);
    dialog->Show(true);
    return dialog;
}
}
