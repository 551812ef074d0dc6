// Value editing of the List View: one dialog per type, the change stored in
// the tree's XML document and shown in its row.
#include "CMyTreeList.h"

#include "UserMessage.h"
#include "ValueDialogs.h"
#include "ValueText.h"


namespace
{
const char* const kOutOfRange = "The value you entered out of range.";

// The longest text the entry dialog takes for each type.
size_t MaxLength(const wxString& type)
{
    if (type == "real")
        return 32;
    if (type == "integer")
        return 11;
    return 64;
}
}

void CMyTreeList::EditSelectedValue()
{
    const wxTreeItemId row = GetSelection();
    if (!row.IsOk())
        return;
    const wxString key = GetItemText(row, 0);
    const wxString type = GetItemText(row, 1);
    const wxString value = GetItemText(row, 2);
    // A binary value is found by its record, not by its text: a string
    // that reads "..." is still a string.
    if (type == "data" || value == "...") {
        if (CMyTreeData* record = FindData(row)) {
            EditData(*record, key);
            return;
        }
        if (type == "data")
            return;
    }
    wxXmlNode* node = GetItemNode(row);
    if (!node)
        return;
    if (type == "boolean")
        EditBoolean(row, node, key, value);
    else if (type == "string" || type == "real" || type == "integer")
        EditText(row, node, key, type, value);
    else if (type == "date")
        EditDate(row, node, key, value);
}

void CMyTreeList::EditBoolean(const wxTreeItemId& row, wxXmlNode* node, const wxString& key,
                              const wxString& value)
{
    const unsigned generation = m_generation;
    CDlgBooleanEntry dialog(this, key, key, value);
    if (dialog.ShowModal() != wxID_OK || generation != m_generation)
        return;
    const wxString typed = dialog.GetValue();
    if (typed == value)
        return;
    node->SetName(typed);
    MarkChanged(node);
    SetItemText(row, 2, typed);
    m_modified = true;
}

bool CMyTreeList::AskText(const wxString& key, const wxString& value, size_t maxLength,
                          wxString* typed)
{
    const unsigned generation = m_generation;
    CDlgTextEntry dialog(this, key, value, maxLength);
    // What comes back from a field that could not hold the value is not what
    // the user left there: it must never be stored.
    if (!dialog.HoldsValue()) {
        UserMessage::Show("The value is too long to be edited here; it is left as it is.");
        return false;
    }
    if (dialog.ShowModal() != wxID_OK || generation != m_generation)
        return false;
    *typed = dialog.GetValue();
    return true;
}

void CMyTreeList::EditText(const wxTreeItemId& row, wxXmlNode* node, const wxString& key,
                           const wxString& type, const wxString& value)
{
    wxString typed;
    if (!AskText(key, value, MaxLength(type), &typed) || typed == value)
        return;
    if (type == "string") {
        Store(row, node, typed, typed);
        return;
    }
    const ValueText::Checked checked = type == "real" ? ValueText::CheckReal(typed, value)
                                                      : ValueText::CheckInteger(typed, value);
    switch (checked.verdict) {
    case ValueText::Verdict::Store:
        Store(row, node, checked.stored, checked.stored);
        break;
    case ValueText::Verdict::Unchanged:
        break;
    case ValueText::Verdict::NotNumber:
        UserMessage::Show(type == "real" ? "Please enter a number." : "Please enter a integer.");
        break;
    case ValueText::Verdict::OutOfRange:
        UserMessage::Show(kOutOfRange);
        break;
    }
}

void CMyTreeList::EditDate(const wxTreeItemId& row, wxXmlNode* node, const wxString& key,
                           const wxString& value)
{
    // The pickers cannot show a date that does not read as one.
    const wxString stored = node->GetType() == wxXML_ELEMENT_NODE ? node->GetNodeContent() : node->GetContent();
    ValueText::Fields fields;
    if (!ValueText::ParseLocal(value, &fields)) {
        // A date of the document's form that is no local date lies past
        // the year 9999 here.
        if (ValueText::ParseUtc(stored, &fields))
            UserMessage::Show("The date " + stored + " is past the year 9999 in local time, which the date "
                                                     "picker cannot show. Change it in the XML View.");
        return;
    }
    const unsigned generation = m_generation;
    CDlgDateEntry dialog(this, key, key, value, stored);
    if (dialog.ShowModal() != wxID_OK || generation != m_generation)
        return;
    const wxString typed = dialog.GetValue();
    const wxString utc = dialog.GetUtc();
    if (typed == value || utc.empty())
        return;
    // A local time that does not exist (skipped by a daylight-saving change)
    // is stored as the time it stands for; the row shows what was stored.
    wxString shown;
    if (!ValueText::UtcToLocal(utc, &shown))
        shown = typed;
    Store(row, node, utc, shown);
}

void CMyTreeList::Store(const wxTreeItemId& row, wxXmlNode* node, const wxString& stored,
                        const wxString& shown)
{
    wxXmlNode* text = node;
    if (node->GetType() == wxXML_ELEMENT_NODE) {
        text = GetTextNode(node);
        if (!text)
            text = new wxXmlNode(node, wxXML_TEXT_NODE, wxString(), wxString());
    }
    // CDATA is written out unescaped; as plain text any value stays
    // well-formed.
    text->SetType(wxXML_TEXT_NODE);
    text->SetContent(stored);
    MarkChanged(node);
    SetItemText(row, 2, shown);
    m_modified = true;
}
