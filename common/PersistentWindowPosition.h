#pragma once
// The toolkit's window-position persistence for a side window, in the
// toolkit's own format ("Persistent_Options/Window/<name>/..."), saved from
// the window's destructor. The toolkit's own adapter saves from the destroy
// event instead, when the window is no longer a whole top-level window.
#include <wx/persist.h>
#include <wx/toplevel.h>

class PersistentWindowPosition : public wxPersistentObject,
                                 private wxTopLevelWindow::GeometrySerializer
{
public:
    // Names `window` and restores its saved position and size.
    static void RegisterAndRestore(wxTopLevelWindow* window, const wxString& name);
    // Saves the position and size and forgets the window; call it from the
    // window's destructor.
    static void SaveAndUnregister(wxTopLevelWindow* window);

    explicit PersistentWindowPosition(wxTopLevelWindow* window);

    void Save() const override;
    bool Restore() override;
    wxString GetKind() const override;
    wxString GetName() const override;

private:
    bool SaveField(const wxString& name, int value) const override;
    bool RestoreField(const wxString& name, int* value) override;

    wxTopLevelWindow* m_window;
};
