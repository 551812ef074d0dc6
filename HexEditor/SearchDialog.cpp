/*
 * Shows a dialog that collects a search pattern (text or hex), a start point and a direction, then
 * searches the file content for it. Pressing OK or Enter runs OnOk, which copies the controls into
 * the members the getters read, turns the text into bytes and hands them, with the options, to
 * HexSearchEngine::Find under a throttled progress indicator. A match moves m_Offset to it and
 * ends the dialog with wxID_OK; every other outcome ends it with wxID_CANCEL. Run repeats the
 * search from the values given to the constructor without the dialog being shown, and Finish then
 * only records the return code.
 */
#include "SearchDialog.h"

#include "ThrottledProgress.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>

SearchDialog::SearchDialog(wxWindow* parent, FileContentBase* content, OffsetT offset, bool searchString,
                           bool searchHex, const wxString& searchText, int searchDirection, int searchStartFrom)
    : wxDialog(parent, wxID_ANY, _("Search..."), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER, "wxID_ANY"),
      m_SearchString(searchString), m_SearchHex(searchHex), m_SearchText(searchText),
      m_SearchDirection(searchDirection), m_SearchStartFrom(searchStartFrom), m_Content(content),
      m_Offset(offset)
{
    auto* top = new wxBoxSizer(wxVERTICAL);

    auto* what = new wxStaticBoxSizer(wxVERTICAL, this, _("Search for"));
    m_Text = new wxComboBox(what->GetStaticBox(), wxID_ANY, searchText, wxDefaultPosition, wxDefaultSize, 0,
                            nullptr, wxTE_PROCESS_ENTER, wxDefaultValidator, "ID_COMBOBOX1");
    what->Add(m_Text, 0, wxALL | wxEXPAND, 5);
    auto* kinds = new wxBoxSizer(wxHORIZONTAL);
    m_StringButton = new wxRadioButton(what->GetStaticBox(), wxID_ANY, _("String"), wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP, wxDefaultValidator, "ID_RADIOBUTTON1");
    m_HexButton = new wxRadioButton(what->GetStaticBox(), wxID_ANY, _("Hex"), wxDefaultPosition, wxDefaultSize, 0,
                                    wxDefaultValidator, "ID_RADIOBUTTON2");
    m_StringButton->SetValue(searchString);
    // The two buttons share one group. When both flags are true, String wins; when both are false,
    // neither is set and OnOk takes the hex path.
    m_HexButton->SetValue(searchHex && !searchString);
    kinds->Add(m_StringButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    kinds->Add(m_HexButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    kinds->Add(13, 8, 1, wxEXPAND);
    what->Add(kinds, 0, wxEXPAND);
    top->Add(what, 0, wxALL | wxEXPAND, 5);

    auto* choices = new wxBoxSizer(wxHORIZONTAL);
    const wxString starts[] = {_("Current position"), _("Beginning")};
    m_StartFrom = new wxRadioBox(this, wxID_ANY, _("Start from"), wxDefaultPosition, wxDefaultSize, 2, starts, 1,
                                 wxRA_SPECIFY_COLS, wxDefaultValidator, "ID_RADIOBOX2");
    // Selection 0 is the current position and 1 the beginning; SearchBuffer treats 1 as searching
    // from the start.
    m_StartFrom->SetSelection(searchStartFrom);
    const wxString directions[] = {_("Up"), _("Down")};
    m_Direction = new wxRadioBox(this, wxID_ANY, _("Direction"), wxDefaultPosition, wxDefaultSize, 2, directions,
                                 1, wxRA_SPECIFY_COLS, wxDefaultValidator, "ID_RADIOBOX1");
    // Selection 0 is Up and 1 is Down; SearchBuffer searches downward only for 1.
    m_Direction->SetSelection(searchDirection);
    choices->Add(m_StartFrom, 1, wxALL | wxEXPAND, 5);
    choices->Add(m_Direction, 1, wxALL | wxEXPAND, 5);
    top->Add(choices, 0, wxEXPAND);

    auto* buttons = new wxStdDialogButtonSizer;
    buttons->AddButton(new wxButton(this, wxID_OK));
    buttons->AddButton(new wxButton(this, wxID_CANCEL));
    buttons->Realize();
    top->Add(buttons, 0, wxALL | wxEXPAND, 5);
    SetSizer(top);
    top->Fit(this);
    top->SetSizeHints(this);
    CentreOnParent(wxBOTH);

    // OnOk does not skip the event, so the dialog's default OK handling does not close it; only
    // Finish ends the dialog.
    Bind(wxEVT_BUTTON, &SearchDialog::OnOk, this, wxID_OK);
    m_Text->Bind(wxEVT_TEXT_ENTER, &SearchDialog::OnOk, this);
}

SearchDialog::~SearchDialog() = default;

void SearchDialog::Run()
{
    // OnOk never reads its event, so an empty one is enough.
    wxCommandEvent unused;
    OnOk(unused);
}

void SearchDialog::OnOk(wxCommandEvent&)
{
    // The controls are read back first, so the getters report the choices this search used.
    m_SearchString = m_StringButton->GetValue();
    m_SearchHex = m_HexButton->GetValue();
    m_SearchText = m_Text->GetValue();
    m_SearchDirection = m_Direction->GetSelection();
    m_SearchStartFrom = m_StartFrom->GetSelection();
    if (m_SearchString)
        SearchText(HexSearchEngine::TextBytes(m_SearchText));
    else
        SearchHex();
}

void SearchDialog::SearchText(const HexSearchEngine::Pattern& bytes)
{
    if (bytes.empty()) {
        wxMessageBox(_("Search string is empty"), "Message", wxOK | wxCENTRE);
        return;
    }
    SearchBuffer(bytes);
}

void SearchDialog::SearchHex()
{
    HexSearchEngine::Pattern bytes;
    switch (HexSearchEngine::ParseHex(m_SearchText, bytes)) {
    case HexSearchEngine::Parse::Invalid:
        wxMessageBox(_("Invalid hex string, allowed characters are: hex digits and spaces"),
                     _("Invalid hex string"), wxOK | wxCENTRE);
        return;
    case HexSearchEngine::Parse::Empty:
        wxMessageBox(_("Search string is empty"), "Message", wxOK | wxCENTRE);
        return;
    case HexSearchEngine::Parse::Ok:
        SearchBuffer(bytes);
        return;
    }
}

void SearchDialog::SearchBuffer(const HexSearchEngine::Pattern& pattern)
{
    HexSearchEngine::Options options;
    options.down = m_SearchDirection == 1;
    options.fromBeginning = m_SearchStartFrom == 1;
    // For the current position the search starts at m_Offset; after a match it holds the match,
    // which GetOffset returns.
    options.cursor = m_Offset;
    OffsetT match = 0;
    HexSearchEngine::Result result;
    {
        // The braces end the progress object's life, so it is destroyed before any message box or
        // EndModal runs.
        ThrottledProgress progress(
            m_Content->Host().StartProgress(_("Search in progress"), _("Searching..."), 1000, true));
        // Find reports progress through the lambda. ThrottledProgress passes on at most one update
        // per 100 ms and returns false once the user asked to stop.
        result = HexSearchEngine::Find(*m_Content, pattern, options, match,
                                       [&progress](int value) { return progress.Update(value); });
    }
    switch (result) {
    case HexSearchEngine::Result::Found:
        m_Offset = match;
        Finish(wxID_OK);
        break;
    case HexSearchEngine::Result::NotFound:
        ReportNotFound();
        break;
    case HexSearchEngine::Result::Error:
        ReportSearchError();
        break;
    // A stop by the user closes the dialog without a message.
    case HexSearchEngine::Result::Cancelled:
        Finish(wxID_CANCEL);
        break;
    }
}

void SearchDialog::ReportNotFound()
{
    wxMessageBox(_("Couldn't find requested data"), _("Search failure"), wxOK, this);
    Finish(wxID_CANCEL);
}

void SearchDialog::ReportSearchError()
{
    wxMessageBox(_("Error occurred while searching for data.\nFile may be corrupted.\nPlease backup your data."),
                 _("Search error"), wxOK, this);
    Finish(wxID_CANCEL);
}

void SearchDialog::Finish(int code)
{
    // A dialog used through Run without being shown is not modal, so it only keeps the code as its
    // return code.
    if (IsModal())
        EndModal(code);
    else
        SetReturnCode(code);
}
