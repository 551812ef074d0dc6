/*
 * Builds the two notebook pages of a property-list document, the XML View editor first and
 * selected, then the List View tree with its three columns, and returns the panels and controls
 * together.
 */
#include "DocumentPages.h"

#include "CMyEditor.h"
#include "CMyTreeList.h"

#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <functional>

namespace
{
// A page holding one control that fills it, a pixel inside its edge.
wxPanel* AddPage(wxNotebook* notebook, const wxString& text, bool selected,
                 const std::function<wxWindow*(wxPanel*)>& makeControl)
{
    auto* panel = new wxPanel(notebook, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL, "panel");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    // The callback creates the control with the panel as parent and returns it; proportion 1 with
    // wxEXPAND lets it fill the page.
    sizer->Add(makeControl(panel), 1, wxEXPAND | wxALL, 1);
    panel->SetSizer(sizer);
    panel->Layout();
    sizer->Fit(panel);
    notebook->AddPage(panel, text, selected);
    return panel;
}
}

DocumentPages AddDocumentPages(wxNotebook* notebook)
{
    DocumentPages pages;
    // The lambdas capture pages by reference and fill its editor and tree before AddPage returns.
    pages.xmlPanel = AddPage(notebook, "XML View", true, [&](wxPanel* panel) {
        pages.editor =
            new CMyEditor(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxEmptyString);
        return pages.editor;
    });
    pages.listPanel = AddPage(notebook, "List View", false, [&](wxPanel* panel) {
        pages.tree = new CMyTreeList(panel, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT |
                                         wxTR_FULL_ROW_HIGHLIGHT);
        // Columns 0, 1 and 2 are the key, type and value that the tree's editing and search read
        // by index.
        pages.tree->AddColumn("Key", 200, wxALIGN_LEFT, -1, true, false);
        pages.tree->AddColumn("Type", 200, wxALIGN_LEFT, -1, true, false);
        pages.tree->AddColumn("Value", 140, wxALIGN_LEFT, -1, true, false);
        return pages.tree;
    });
    return pages;
}
