#pragma once
// The side-editor launcher: opens one file in the side window that suits its
// content (nested property-list editor, image viewer, text editor, database
// viewer, hex editor for everything else), runs it modally and tells whether
// the file changed meanwhile. The List View hands every binary value over
// through it.
#include <wx/string.h>

#include <cstddef>

class wxWindow;

enum ContentType
{
    CONTENT_PLIST = 0,
    CONTENT_IMAGE = 1,
    CONTENT_TEXT = 2,
    CONTENT_SQLITE = 3,
    CONTENT_OTHER = 4,
};

class CEditorBase
{
public:
    // How many leading bytes of a file decide its content.
    static constexpr std::size_t kProbeBytes = 256;
    // The longest SanitizeFileName result, in bytes of the file system's
    // encoding (UTF-8): with a prefix and a number it stays a valid name.
    static constexpr std::size_t kMaxNameBytes = 200;

    CEditorBase() = default;
    virtual ~CEditorBase() = default;

    // Opens the file at `path` in its side window and returns when the user
    // closed it: true when the file is no longer the version it was before
    // (written, replaced or removed), even with the same bytes. `name` is
    // emptied first, so the content alone chooses the window and every side
    // window shows an empty title.
    bool EditFile(const wxString& path, wxString& name, wxWindow* parent);

    // Runs the side window for the file's content; `name` is its title and
    // its extension (after the last ".") counts before the content.
    virtual void Open(const wxString& path, const wxString& name, wxWindow* parent);

    // What the file holds, by `extension` first, then by its first bytes. A
    // file that cannot be read counts as CONTENT_OTHER.
    static ContentType DetectContentType(const wxString& path, const wxString& extension);
    // The same decision over the first bytes alone (`length` at most
    // kProbeBytes).
    static ContentType DetectContent(const unsigned char* bytes, std::size_t length);

    // `text` made usable as (part of) a file name on any system: every "\",
    // "/", ":", "*", "?", '"', "<", ">", "|" and control character becomes
    // "_", and the result is cut to kMaxNameBytes at a character boundary.
    // Callers add a prefix, so "." and ".." never stand alone.
    static wxString SanitizeFileName(const wxString& text);

protected:
    // The windows Open chooses from; each runs modally and is destroyed
    // when it returns. Loading a file is probing too: a file the window
    // cannot take shows no toolkit error, only the window's own messages.
    void RunPlistEditor(const wxString& path, const wxString& name, wxWindow* parent);
    void RunHexEditor(const wxString& path, const wxString& name, wxWindow* parent);
    // The text editor, the image viewer and the database viewer fall back to
    // the hex editor when they cannot take the file.
    void RunTextEditor(const wxString& path, const wxString& name, wxWindow* parent);
    void RunImageViewer(const wxString& path, const wxString& name, wxWindow* parent);
    void RunDatabaseViewer(const wxString& path, const wxString& name, wxWindow* parent);

private:
    // Shows the file in `viewer`, or in the hex editor when it cannot take it.
    template <class Viewer>
    void ShowOrHexEditor(Viewer& viewer, const wxString& path, const wxString& name, wxWindow* parent);
};
