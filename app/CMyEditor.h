#pragma once
// The "XML View": the whole property-list document as XML text (UTF-8, the
// XML lexer), with the path of its file and the form it is saved in. Files
// go through the editor's own converter, so a binary property list shows as
// XML and is saved back as binary.
#include "CPlistXml.h"
#include "MessageBoxes.h"
#include "StyledTextCommands.h"
#include "TavrelIds.h"

#include <functional>
#include <vector>

class CMyEditor : public StyledTextCommands
{
public:
    CMyEditor(wxWindow* parent, wxWindowID id = wxID_ANY,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = 0, const wxString& name = wxString());
    ~CMyEditor() override;

    // Fonts, colours, folding and margins; the owner calls it once.
    void InitializeStyles();

    // Reads a property-list file (either form) as the document. When the file
    // cannot be read or converted, the document stays as it was. Given
    // `from`, the text is read from that file instead and is not yet what
    // `path` holds: it counts as modified, one step that Undo takes back to
    // an empty text, and Save writes it to `path`.
    bool LoadFile(const wxString& path, const wxString& from = wxString());
    // Replaces the text with property-list bytes as one undoable step; the
    // document then counts as modified. Always true.
    bool ReplaceData(const char* bytes, int count);
    // Writes the text to `path` in the document's form; nothing else changes.
    bool SaveFile(const wxString& path);
    // Saves a modified document to its file, in read-only mode too. True
    // when there was nothing to do or the save succeeded.
    bool Save();
    // Saves an unnamed document under `path`, which then becomes its file.
    bool SaveAsNewFile(const wxString& path);
    // Starts an empty, unnamed document, after asking whether to save a
    // modified one. `save` saves the current document when the user says Yes
    // (Save when not given); when it fails the document is kept. True when
    // the document was replaced.
    bool NewFile(const std::function<bool()>& save = {});

    const wxString& GetFileName() const { return m_filename; }
    int GetFormat() const { return m_format; }
    // The result of the last save of an unnamed document.
    const std::vector<char>& OutputBuffer() const { return m_outputBuffer; }
    int OutputLength() const { return m_outputLength; }

private:
    // Sets up the XML lexer and UTF-8 for a whole new text.
    void PrepareDocument();
    // Narrows the untouched ends of the text to what an edit left alone.
    void OnTextModified(wxStyledTextEvent& event);
    // The text is what its values were read from (or last saved as).
    void MarkUntouched();

    std::vector<char> m_outputBuffer;
    int m_outputLength = -1;
    wxString m_filename;
    // A document that was never loaded is XML until a file says otherwise.
    int m_format = PLIST_FILE_XML;
    CPlistXml m_plist{MessageBoxes()};
    // How many bytes at the start and at the end of the text no edit has
    // touched since its values were read or saved: where values that look
    // alike in XML are told apart (KeptValues).
    std::size_t m_untouchedFront = 0;
    std::size_t m_untouchedBack = 0;

    wxDECLARE_EVENT_TABLE();
};
