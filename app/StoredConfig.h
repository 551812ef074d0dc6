#pragma once
// A settings file kept in the toolkit's file configuration, but read and
// written by this program:
// - the toolkit's parser stops at an assertion on some damaged lines (a key
//   with no name, a group header given twice), so the file is read here and
//   only the lines it can take reach it; the rest is ignored;
// - the toolkit writes through a named temporary file that a failed rename
//   leaves behind, reports each failure in a box of its own and tries again
//   from its destructor, which may run after the toolkit has shut down; here
//   the one file writer writes, silently, and only from Flush.
#include <wx/fileconf.h>
#include <wx/log.h>

#include <string>

class StoredConfig : public wxFileConfig
{
public:
    // Reads the file at `path`; a missing file gives an empty store.
    explicit StoredConfig(const wxString& path);
    // Writes nothing: what Flush did not write is dropped.
    ~StoredConfig() override;

    // Writes the settings to the file when they differ from what the file was
    // last known to hold, so a file read with damaged lines stays as it is
    // until a setting changes. False when the write failed, or when the file
    // existed but could not be read: it is then never written over.
    bool Flush(bool currentOnly = false) override;

    // The lines of `text` that the toolkit's parser takes without stopping:
    // a key with no name is left out, and the lines of a group whose header
    // came before join that group's first section. Everything else stays as
    // it is, in its order.
    static wxString SoundText(const wxString& text);

private:
    struct Loaded;
    StoredConfig(const wxString& path, const Loaded& loaded, const wxLogNull& quiet);
    static Loaded Load(const wxString& path);
    // The settings as the file would hold them.
    std::string Text();

    wxString m_path;
    std::string m_onDisk;
    bool m_writable = true;
};
