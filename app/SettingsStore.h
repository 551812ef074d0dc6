#pragma once
// The process-wide settings store and window-position store. Both are made
// once the toolkit is up (a file configuration cannot be built before the
// application object) and live until the process ends.
#include "tmWindowPosition.h"

#include <wx/fileconf.h>

#include <memory>

extern std::unique_ptr<wxFileConfig> g_config;
extern std::unique_ptr<tmWindowPosition> g_windowPosition;

namespace SettingsStore
{
// The folder of the program's settings: $XDG_CONFIG_HOME/Tavrel.
wxString Folder();
// The file behind g_config. The toolkit's own default configuration, which
// window persistence writes, is a different file in the same folder.
wxString SettingsFile();
wxString WindowsFile();

// Creates g_config, then g_windowPosition (whose constructor leaves the
// group "/Settings" current), and installs the toolkit's default
// configuration for window persistence.
void Create();
// The folder for temporary files of binary values: "Options/Temporary
// Folder" relative to the current group (which the window-position store left
// at "/Settings"), or the system's temporary folder. Never written back.
wxString ReadTempFolder();
// Writes what g_config holds to its file.
void Flush();
// Drops both stores, window positions first.
void Destroy();
}
