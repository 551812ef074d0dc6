#pragma once
// The process-wide settings store and window-position store. Both are made
// once the toolkit is up (a file configuration cannot be built before the
// application object) and end in its exit hook, while the toolkit still
// runs: nothing of them is left for the process's own exit.
#include "StoredConfig.h"
#include "tmWindowPosition.h"

#include <memory>

extern std::unique_ptr<StoredConfig> g_config;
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
// Writes what g_config holds to its file, when it changed. A failure is not
// reported: the settings stay in memory and the next flush tries again.
void Flush();
// Drops both stores, window positions first, and writes what the stores and
// the toolkit's window persistence hold. Nothing is written after it.
void Destroy();
}
