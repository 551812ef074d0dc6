#pragma once
// The printout of the "XML View": lays the editor's text out page by page
// with the control's own range formatting, in the editor's fonts and colours,
// on the paper of this print run and the margins of the page setup.
#include "PrintSurfaces.h"

#include <wx/gdicmn.h>
#include <wx/print.h>

#include <vector>

class CMyEditor;

class EditPrint : public wxPrintout
{
public:
    explicit EditPrint(CMyEditor* editor);

    void OnPreparePrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    void OnBeginPrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // Scales the context so that the layout, made in screen pixels, fills
    // the page. False without a context.
    bool ScaleDC(wxDC* dc);

    const wxRect& PaperRect() const { return m_paperRect; }
    const wxRect& TextRect() const { return m_textRect; }
    int PageCount() const { return static_cast<int>(m_pageStarts.size()); }
    // The text position each page starts at.
    const std::vector<int>& PageStarts() const { return m_pageStarts; }
    // How often the whole text was formatted to count its pages.
    int CountRuns() const { return m_countRuns; }
    // How many of the pages chosen in the print dialog the document has,
    // once a print run has begun; -1 before.
    int PagesChosen() const { return m_pagesChosen; }

private:
    // What a page count depends on besides the text itself, which cannot
    // change while a printout is in use (printing is modal and the preview
    // disables the main window).
    struct LayoutKey
    {
        wxSize dcSize;
        wxSize screenPPI;
        wxSize printerPPI;
        wxRect paper;
        wxRect text;
        int length = -1;
        bool operator==(const LayoutKey& other) const;
    };

    // Lays the page out on `dc` (already scaled) and counts the pages unless
    // the last count was made for the same layout.
    void Paginate(wxDC& dc);
    // Where the page that begins at `start` ends.
    int PageEnd(wxDC& dc, int start);
    // Where formatting from `start` to `end` stops on the printable area cut
    // to `depth` pixels from its top.
    int Reach(wxDC& dc, int start, int end, int depth);
    // The paper of this print run, in its orientation and scale.
    PrintPaper Paper() const;
    // The screen resolution the layout is made in, never zero.
    wxSize ScreenPPI() const;

    CMyEditor* m_editor;
    PrintPaper m_paper;
    wxRect m_paperRect;
    wxRect m_textRect;
    // The text position each page starts at. The toolkit asks for the page
    // count before every page and for pages in any order, so the text is
    // formatted once per layout and every page drawn from its own start.
    std::vector<int> m_pageStarts;
    bool m_counted = false;
    LayoutKey m_countedFor;
    int m_countRuns = 0;
    int m_pagesChosen = -1;
};
