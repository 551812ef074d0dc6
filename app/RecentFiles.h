#pragma once
// The main window's recent files: the toolkit's file history, whose menu
// shows each name as the user is shown names everywhere (FileNames::Shown).
// The toolkit would show the characters it holds a name in: under GTK a
// byte that is no UTF-8 becomes a character of its own (U+1000E9), and a
// control character would reach the menu as it is.
#include <wx/filehistory.h>

class RecentFiles : public wxFileHistory
{
public:
    using wxFileHistory::wxFileHistory;

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t i) override;
    void AddFilesToMenu() override;
    void AddFilesToMenu(wxMenu* menu) override;

private:
    // Gives every entry of every menu its shown name.
    void ShowNames();
};
