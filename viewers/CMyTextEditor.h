#pragma once
// The text editor's control: one plain-text file, edited with the command
// table both styled-text editors share. The file's bytes go into the control
// unchanged and come back unchanged (line ends, a UTF-8 byte-order mark), so
// saving alters only what the user edited.
#include "FileWriter.h"
#include "StyledTextCommands.h"

#include <string>

class TextBytesCheck;

class CMyTextEditor : public StyledTextCommands
{
public:
    // A file is read into the control in pieces of this many bytes.
    static constexpr size_t kLoadChunk = 1 << 20;
    // The longest line the control takes, in bytes. The control measures the
    // whole of a line again after each change in it: a key on a line of 2 MB
    // took more than half a second, one on this many bytes stays well under
    // a tenth of one.
    static constexpr size_t kMaxLineBytes = 64 * 1024;

    CMyTextEditor(wxWindow* parent, wxWindowID id = wxID_ANY,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0, const wxString& name = wxString());
    ~CMyTextEditor() override;

    // Margins, markers and colours, without a font of its own; the window
    // calls it once.
    void InitializeStyles();

    // Reads the file as the text. Bytes that are not plain UTF-8 text (a NUL,
    // invalid UTF-8) are shown as they are but read-only, so no save can alter
    // them. False when there is no such file, it cannot be read or it has a
    // line longer than kMaxLineBytes.
    virtual bool LoadFile(const wxString& path);
    // Writes a modified text back to its file. True when there was nothing to
    // do (unchanged or read-only) or the file was written; false without a
    // file to write to or when writing failed.
    virtual bool Save();
    // Writes the text to `path`; the file name and save point stay as they are.
    virtual bool SaveAs(const wxString& path);

    const wxString& GetFileName() const { return m_filename; }
    // True when the loaded bytes are no plain UTF-8 text and are kept read-only.
    bool IsProtected() const { return m_protected; }
    // True when the last load refused the file for a line longer than
    // kMaxLineBytes.
    bool LineTooLong() const { return m_lineTooLong; }
    // How the last Save or SaveAs wrote the file; a success when it had
    // nothing to write or no file to write to.
    const FileWriter::Result& LastWrite() const { return m_lastWrite; }

private:
    // Streams the file into the emptied control; false when it cannot be read
    // or has a line too long for it.
    bool ReadInto(const wxString& path, TextBytesCheck& check);
    bool WriteTo(const wxString& path);

    wxString m_filename;
    bool m_byteOrderMark = false;
    bool m_protected = false;
    bool m_lineTooLong = false;
    FileWriter::Result m_lastWrite;

    wxDECLARE_EVENT_TABLE();
};
