/*
 * Keeps the file history's menu labels showing names the way FileNames::Shown shows them. Each
 * override first lets the toolkit change the history or rebuild its menus, then calls ShowNames.
 * ShowNames walks every menu the history uses and finds each entry's item by base id plus index.
 * It then replaces the trailing path or bare name in the label, keeping the toolkit's numbering in
 * front.
 */
#include "RecentFiles.h"

#include "FileNames.h"

#include <wx/filename.h>
#include <wx/menu.h>

namespace
{
// `text` in a menu label, where "&" marks the key of an entry.
wxString InLabel(const wxString& text)
{
    wxString label = text;
    // Both the part searched for and the new text are put in label form, so "a&b.plist" is matched
    // as "a&&b.plist".
    label.Replace("&", "&&");
    return label;
}
}

void RecentFiles::AddFileToHistory(const wxString& file)
{
    wxFileHistory::AddFileToHistory(file);
    ShowNames();
}

void RecentFiles::RemoveFileFromHistory(size_t i)
{
    wxFileHistory::RemoveFileFromHistory(i);
    ShowNames();
}

void RecentFiles::AddFilesToMenu()
{
    wxFileHistory::AddFilesToMenu();
    ShowNames();
}

void RecentFiles::AddFilesToMenu(wxMenu* menu)
{
    wxFileHistory::AddFilesToMenu(menu);
    ShowNames();
}

void RecentFiles::ShowNames()
{
    for (wxList::compatibility_iterator node = GetMenus().GetFirst(); node; node = node->GetNext()) {
        auto* menu = static_cast<wxMenu*>(node->GetData());
        for (size_t i = 0; i < GetCount(); ++i) {
            wxMenuItem* item = menu->FindItem(GetBaseId() + static_cast<int>(i));
            if (!item)
                continue;
            // The toolkit's label ends with the path or, where the folder
            // goes without saying, the name alone; its numbering stays.
            const wxString path = GetHistoryFile(i);
            const wxString label = item->GetItemLabel();
            // The full path is tried before the bare name, and the first one the label ends with
            // is replaced.
            for (const wxString& part : {path, wxFileName(path).GetFullName()}) {
                const wxString held = InLabel(part);
                if (part.empty() || !label.EndsWith(held))
                    continue;
                const wxString shown = label.Left(label.length() - held.length()) + InLabel(FileNames::Shown(part));
                // The item is left untouched when the shown name equals what the label already
                // holds.
                if (shown != label)
                    item->SetItemLabel(shown);
                break;
            }
        }
    }
}
