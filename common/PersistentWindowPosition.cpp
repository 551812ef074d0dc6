/*
 * Connects a top-level window to the toolkit's persistence manager. RegisterAndRestore names the
 * window, registers a new adapter and restores the window, and SaveAndUnregister saves and drops
 * it. Save and Restore go through the window's geometry serializer, whose SaveField and
 * RestoreField callbacks store each integer under the kind "Window" and the window's name.
 */
#include "PersistentWindowPosition.h"

void PersistentWindowPosition::RegisterAndRestore(wxTopLevelWindow* window,
                                                  const wxString& name)
{
    // GetName returns this name, which is the key the geometry is stored under, so it must be set
    // before Register and Restore use the adapter.
    window->SetName(name);
    wxPersistenceManager::Get().Register(window, new PersistentWindowPosition(window));
    wxPersistenceManager::Get().Restore(window);
}

void PersistentWindowPosition::SaveAndUnregister(wxTopLevelWindow* window)
{
    wxPersistenceManager::Get().SaveAndUnregister(window);
}

PersistentWindowPosition::PersistentWindowPosition(wxTopLevelWindow* window)
    : wxPersistentObject(window), m_window(window)
{
}

void PersistentWindowPosition::Save() const
{
    m_window->SaveGeometry(*this);
}

bool PersistentWindowPosition::Restore()
{
    return m_window->RestoreToGeometry(*this);
}

wxString PersistentWindowPosition::GetKind() const
{
    return "Window"; // what the toolkit's own adapter uses
}

wxString PersistentWindowPosition::GetName() const
{
    return m_window->GetName();
}

bool PersistentWindowPosition::SaveField(const wxString& name, int value) const
{
    return SaveValue(name, value);
}

bool PersistentWindowPosition::RestoreField(const wxString& name, int* value)
{
    return RestoreValue(name, value);
}
