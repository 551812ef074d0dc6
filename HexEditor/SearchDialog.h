#pragma once
// Asks what to find (text or hex bytes, direction, where to start) and runs
// the search. Find next runs it without showing the dialog.
#include "FileContentBase.h"
#include "HexSearchEngine.h"

#include <wx/dialog.h>

class wxComboBox;
class wxRadioBox;
class wxRadioButton;

class SearchDialog : public wxDialog
{
public:
    using OffsetT = FileContentBase::OffsetT;

    SearchDialog(wxWindow* parent, FileContentBase* content, OffsetT offset, bool searchString, bool searchHex,
                 const wxString& searchText, int searchDirection, int searchStartFrom);
    ~SearchDialog() override;

    // Stores the choices and searches; ends the dialog with wxID_OK on a match.
    void OnOk(wxCommandEvent& event);
    // The same, for Find next: the dialog need not be shown.
    void Run();

    bool GetSearchString() const { return m_SearchString; }
    bool GetSearchHex() const { return m_SearchHex; }
    wxString GetSearchText() const { return m_SearchText; }
    int GetSearchDirection() const { return m_SearchDirection; }
    int GetSearchStartFrom() const { return m_SearchStartFrom; }
    OffsetT GetOffset() const { return m_Offset; }

    // The controls, for tests.
    wxComboBox* TextControl() const { return m_Text; }
    wxRadioButton* HexButton() const { return m_HexButton; }
    wxRadioBox* DirectionBox() const { return m_Direction; }
    wxRadioBox* StartFromBox() const { return m_StartFrom; }

private:
    void SearchText(const HexSearchEngine::Pattern& bytes);
    void SearchHex();
    void SearchBuffer(const HexSearchEngine::Pattern& pattern);
    void ReportNotFound();
    void ReportSearchError();
    // Ends a modal run; a dialog that was never shown only records the code.
    void Finish(int code);

    bool m_SearchString;
    bool m_SearchHex;
    wxString m_SearchText;
    int m_SearchDirection;
    int m_SearchStartFrom;
    wxRadioButton* m_StringButton = nullptr;
    wxComboBox* m_Text = nullptr;
    wxRadioBox* m_Direction = nullptr;
    wxRadioBox* m_StartFrom = nullptr;
    wxRadioButton* m_HexButton = nullptr;
    FileContentBase* m_Content;
    OffsetT m_Offset;
};
