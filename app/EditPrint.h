#pragma once
// The printout of the "XML View": lays the editor's text out page by page
// with the control's own range formatting, in the editor's fonts and colours,
// on the paper of this print run and the margins of the page setup.
#include "PrintPiece.h"
#include "PrintProgress.h"
#include "PrintSurfaces.h"

#include <wx/gdicmn.h>
#include <wx/print.h>

#include <vector>

class CMyEditor;

class EditPrint : public wxPrintout
{
public:
    explicit EditPrint(CMyEditor* editor);
    ~EditPrint() override;

    void OnPreparePrinting() override;
    bool OnBeginDocument(int startPage, int endPage) override;
    void OnBeginPrinting() override;
    void OnEndPrinting() override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // Scales the context so that the layout, made in screen pixels, fills
    // the page. False without a context.
    bool ScaleDC(wxDC* dc);

    // Gives the sheet of the preview this printout draws for the shape of
    // its paper, before the preview first shows it.
    void ShapePreviewSheet();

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
    // Long layouts and print runs show their progress after a moment.
    PrintProgress& Progress() { return m_progress; }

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

    // A line this long is laid out on a copy of a piece of it for every page
    // that begins inside it.
    static constexpr int kLongLine = 8192;

    // Where a page ends, and what the next page needs to be laid out.
    struct PageLayout
    {
        int end = 0;
        // Where the page's last row begins, when the page ends inside a long
        // line.
        int lastRow = -1;
        // The copy the page was laid out on, when it was.
        int rowBefore = -1;
        int copyEnd = -1;
    };
    // The copy a page is laid out and drawn on: the text from `rowBefore` to
    // `end`; none when `rowBefore` is -1.
    struct Copied
    {
        int rowBefore = -1;
        int end = -1;
    };

    // Lays the page out on `dc` (already scaled) and counts the pages unless
    // the last count was made for the same layout.
    void Paginate(wxDC& dc);
    // Lays out the page that begins at `start`; `rowBefore` is where the row
    // before it begins, when the page begins inside a long line.
    PageLayout LayOutPage(wxDC& dc, int start, int rowBefore);
    // Where the page that begins at `start` in `text` ends, on a printable
    // area `height` pixels high.
    int PageEnd(CMyEditor* text, wxDC& dc, int start, int height);
    // Where formatting `text` from `start` to `end` stops on the printable
    // area cut to `depth` pixels from its top.
    int Reach(CMyEditor* text, wxDC& dc, int start, int end, int depth);
    // Whether `position` lies inside a long line, after its start.
    bool InsideLongLine(int position) const;
    // The height of a printed row in layout pixels.
    int RowHeight(wxDC& dc);
    // The paper of this print run, in its orientation and scale.
    PrintPaper Paper() const;
    // The preview this printout draws for; none when it prints.
    wxPrintPreviewBase* Preview() const;
    // The screen resolution the layout is made in, never zero.
    wxSize ScreenPPI() const;

    CMyEditor* m_editor;
    PrintPiece m_piece;
    PrintProgress m_progress;
    PrintPaper m_paper;
    wxRect m_paperRect;
    wxRect m_textRect;
    // The text position each page starts at. The toolkit asks for the page
    // count before every page and for pages in any order, so the text is
    // formatted once per layout and every page drawn from its own start.
    std::vector<int> m_pageStarts;
    std::vector<Copied> m_copies;
    int m_rowHeight = 0;
    // How far past a page's start a copy reaches; it grows when a page holds
    // more.
    int m_copySpan = 2 * kLongLine;
    bool m_counted = false;
    LayoutKey m_countedFor;
    int m_countRuns = 0;
    int m_pagesChosen = -1;
};
