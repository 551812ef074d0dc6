/*
 * Defines the two process-wide stores and the paths of their files in one folder. Create makes the
 * folder, then the settings store, then the window-position store. Destroy undoes this in reverse,
 * flushing the settings and then the toolkit's installed default configuration before deleting it.
 */
#include "SettingsStore.h"

#include "StoredConfig.h"

#include <wx/filename.h>
#include <wx/stdpaths.h>
#include <wx/utils.h>

std::unique_ptr<StoredConfig> g_config;
std::unique_ptr<tmWindowPosition> g_windowPosition;

namespace SettingsStore
{
wxString Folder()
{
    wxString base;
    // An unset or empty XDG_CONFIG_HOME falls back to ~/.config, as the XDG base directory rules
    // say.
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || base.empty())
        base = wxGetHomeDir() + "/.config";
    return base + "/Tavrel";
}

wxString SettingsFile()
{
    return Folder() + "/settings.conf";
}

wxString WindowsFile()
{
    return Folder() + "/windows.conf";
}

void Create()
{
    wxFileName::Mkdir(Folder(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);

    // The old window-position store goes before the settings it used are replaced; the new one is
    // made on the new g_config.
    g_windowPosition.reset();
    g_config = std::make_unique<StoredConfig>(SettingsFile());
    g_windowPosition = std::make_unique<tmWindowPosition>();

    // Window persistence keeps its own file; two configurations on one file
    // would overwrite each other's keys.
    delete wxConfigBase::Set(new StoredConfig(WindowsFile()));
}

wxString ReadTempFolder()
{
    wxString folder;
    g_config->Read("Options/Temporary Folder", &folder, wxFileName::GetTempDir());
    return folder;
}

void Flush()
{
    if (g_config)
        g_config->Flush();
}

void Destroy()
{
    // Window positions go first, while g_config still exists beneath them.
    g_windowPosition.reset();
    Flush();
    g_config.reset();
    // Window persistence wrote the side windows' positions as they closed.
    if (wxConfigBase* windows = wxConfigBase::Set(nullptr)) {
        windows->Flush();
        delete windows;
    }
}
}
