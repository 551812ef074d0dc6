#pragma once
// The "XML View": the whole property-list document as XML text (UTF-8, the
// XML lexer), with the path of its file and the form it is saved in. Files
// go through the editor's own converter, so a binary property list shows as
// XML and is saved back as binary.
#include "CPlistXml.h"
#include "ElementTracker.h"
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
    // document then counts as modified. `carried`, for XML text of the same
    // document, says what each value element of it is (the List View keeps
    // each row's element through its write-back). Always true.
    bool ReplaceData(const char* bytes, int count, const KeptValues::Origins* carried = nullptr);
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

    // What is known of each value element of the text as it is: which
    // value read it is, followed through the edits (KeptValues). Empty for
    // a document whose text shows every value (one read from XML).
    KeptValues::Origins ElementOrigins() const;

private:
    // Sets up the XML lexer and UTF-8 for a whole new text.
    void PrepareDocument();
    // Every change of the text, as the control reports it, moves the
    // elements followed.
    void OnTextModified(wxStyledTextEvent& event);
    void ChangedQuietly(int position, int removed, int inserted) override;
    // The value elements of the text as it is.
    std::vector<XmlValueElements::Span> Elements() const;
    // Follows the elements of the text as it is as the values read (or
    // last saved), when there are values the text may not show whole.
    void FollowFromHere();
    // Saves the text through `save`, which is handed what is known of its
    // elements (null when nothing is followed) and writes it.
    bool SaveText(const std::function<bool(const char*, std::size_t, KeptValues::Origins*)>& save);

    std::vector<char> m_outputBuffer;
    int m_outputLength = -1;
    wxString m_filename;
    // A document that was never loaded is XML until a file says otherwise.
    int m_format = PLIST_FILE_XML;
    CPlistXml m_plist{MessageBoxes()};
    // Each value element of the text: which value read it is, or that the
    // user changed it (KeptValues); where values that look alike in XML are
    // told apart.
    ElementTracker m_elements;

    wxDECLARE_EVENT_TABLE();
};
