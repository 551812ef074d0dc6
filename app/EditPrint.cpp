#include "EditPrint.h"

#include "CMyEditor.h"
#include "PrintSettings.h"
#include "PrintSurfaces.h"

#include <wx/dc.h>
#include <wx/dcgraph.h>
#include <wx/dcprint.h>
#include <wx/wupdlock.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace
{
// Millimetres to pixels at `ppi`, cut to whole pixels.
int ToPixels(int ppi, double millimetres)
{
    return static_cast<int>(ppi * millimetres / 25.4);
}

// The contexts a page is laid out and drawn on. A printer context is used
// itself, through a graphics-context wrapper on the same page: GTK's printer
// context draws text that has a solid background (the editor's line
// numbers) at the page's origin instead of at its place. Any other context
// (the preview's bitmap) is given a vector page, laid out as the printer
// lays it out, and shown the result.
class PageDC
{
public:
    // `scale`: the scale chosen in the print dialog, at which a page of the
    // layout is shown on paper.
    PageDC(wxDC& dc, wxSize screenPPI, double scale) : m_target(dc), m_scale(scale)
    {
        if (auto* printer = dynamic_cast<wxPrinterDC*>(&dc)) {
            m_wrapper = std::make_unique<wxGCDC>(*printer);
            m_layout = m_wrapper.get();
            return;
        }
        m_layout = &dc;
        if (!VectorPage::CanPaintOnto(dc))
            return;
        // A printed page's logical unit is a screen pixel, 72 / PPI points,
        // scaled.
        m_vector = std::make_unique<VectorPage>(scale * 72.0 / screenPPI.x,
                                                scale * 72.0 / screenPPI.y);
        if (m_vector->IsOk())
            m_layout = &m_vector->DC();
        else
            m_vector.reset();
    }
    // Scales the context drawn on so that the layout fills its page.
    void Scale(EditPrint& printout) { printout.ScaleDC(m_wrapper ? m_wrapper.get() : &m_target); }
    wxDC& Layout() { return *m_layout; }
    // Shows what was drawn on the vector page on the context.
    void Show()
    {
        if (!m_vector)
            return;
        double x = 1, y = 1;
        m_target.GetUserScale(&x, &y);
        m_vector->PaintOnto(m_target, x * m_scale, y * m_scale);
    }

private:
    wxDC& m_target;
    double m_scale;
    std::unique_ptr<wxGCDC> m_wrapper;
    std::unique_ptr<VectorPage> m_vector;
    wxDC* m_layout = nullptr;
};
}

bool EditPrint::LayoutKey::operator==(const LayoutKey& other) const
{
    return dcSize == other.dcSize && screenPPI == other.screenPPI &&
           printerPPI == other.printerPPI && paper == other.paper && text == other.text &&
           length == other.length;
}

EditPrint::EditPrint(CMyEditor* editor)
    : wxPrintout(wxString()), m_editor(editor), m_piece(editor), m_progress(editor)
{
}

EditPrint::~EditPrint() = default;

void EditPrint::OnPreparePrinting()
{
    // A new run: its printer, paper or resolution may differ from the last.
    m_counted = false;
    m_pagesChosen = -1;
}

bool EditPrint::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool EditPrint::ScaleDC(wxDC* dc)
{
    if (!dc)
        return false;
    const wxSize screen = ScreenPPI();
    const int screenX = screen.x, screenY = screen.y;
    int printerX = 0, printerY = 0;
    GetPPIPrinter(&printerX, &printerY);
    if (printerX == 0) {
        printerX = screenX;
        printerY = screenY;
    }
    const wxSize dcSize = dc->GetSize();
    int pageWidth = 0, pageHeight = 0;
    GetPageSizePixels(&pageWidth, &pageHeight);
    const int scaleXDivisor = screenX * pageWidth;
    const int scaleYDivisor = screenY * pageHeight;
    const double scaleX =
        scaleXDivisor ? static_cast<double>(printerX * dcSize.x) / scaleXDivisor : 1.0;
    const double scaleY =
        scaleYDivisor ? static_cast<double>(printerY * dcSize.y) / scaleYDivisor : 1.0;
    dc->SetUserScale(scaleX, scaleY);
    return true;
}

PrintPaper EditPrint::Paper() const
{
    // The paper as GTK has it: the toolkit tells a run its size in whole
    // millimetres, rounded one way for the print and the other for the
    // preview, and US Letter is 215.9 mm wide. A print run's own paper is
    // the one chosen in the print dialog; the preview's is the one GTK
    // prints the preview's settings on.
    PrintPaper paper = PrintSurfaces::PaperOfRun(GetDC());
    wxPrintPreviewBase* preview = Preview();
    if (!paper.IsOk() && preview)
        paper = PrintSurfaces::PaperOf(preview->GetPrintDialogData().GetPrintData());
    if (paper.IsOk())
        return paper;
    paper = PrintPaper();
    int width = 0, height = 0;
    GetPageSizeMM(&width, &height);
    const wxSize size = width > 0 && height > 0 ? wxSize(width, height)
                        : g_pageSetupData      ? g_pageSetupData->GetPaperSize()
                                               : wxSize(210, 297);
    paper.widthMM = size.x;
    paper.heightMM = size.y;
    return paper;
}

wxPrintPreviewBase* EditPrint::Preview() const
{
    // The toolkit hands the printout its platform preview, a
    // wxPrintPreviewBase, as a wxPrintPreview, which it is not.
    return IsPreview() ? reinterpret_cast<wxPrintPreviewBase*>(GetPreview()) : nullptr;
}

void EditPrint::ShapePreviewSheet()
{
    if (wxPrintPreviewBase* preview = Preview())
        PrintSurfaces::ShapeSheet(*preview);
}

int EditPrint::Reach(CMyEditor* text, wxDC& dc, int start, int end, int depth)
{
    const wxRect area(m_textRect.x, m_textRect.y, m_textRect.width, depth + 1);
    return text->FormatRange(false, start, end, &dc, &dc, area, m_paperRect);
}

int EditPrint::PageEnd(CMyEditor* text, wxDC& dc, int start, int height)
{
    const int length = text->GetLength();
    const int end = Reach(text, dc, start, length, height - 1);
    // A printable area too small for one line makes no progress.
    if (end <= start)
        return start;
    const int line = text->LineFromPosition(start);
    const int lineStart = text->PositionFromLine(line);
    const int before = start - lineStart;
    if (before == 0)
        return end;
    // A page that begins inside a wrapped line: when it also ends inside
    // that line, the control reports an end too far by the part of the line
    // before the page. Past the line it reports the right end.
    const int nextLine =
        line + 1 < text->GetLineCount() ? text->PositionFromLine(line + 1) : length;
    if (end < nextLine)
        return end - before;
    if (end >= nextLine + before)
        return end;
    // The line formatted alone ends at its own end exactly when the page
    // holds the rest of it.
    if (Reach(text, dc, start, start, height - 1) != nextLine)
        return end - before;
    if (end != nextLine)
        return end;
    // The page ends at the line's end, or short of it by the part before the
    // page. From the line's own start the control counts right: find the
    // depth that the part of the line before the page takes, and format that
    // part and the page together.
    int shallow = 0;
    int deep = m_textRect.height;
    while (Reach(text, dc, lineStart, lineStart, deep) < start) {
        shallow = deep;
        if (deep > (1 << 29))
            return end;
        deep *= 2;
    }
    while (deep - shallow > 1) {
        const int middle = shallow + (deep - shallow) / 2;
        if (Reach(text, dc, lineStart, lineStart, middle) < start)
            shallow = middle;
        else
            deep = middle;
    }
    return std::max(start, Reach(text, dc, lineStart, length, deep + height - 1));
}

bool EditPrint::InsideLongLine(int position) const
{
    const int line = m_editor->LineFromPosition(position);
    const int lineStart = m_editor->PositionFromLine(line);
    return position != lineStart && m_editor->GetLineEndPosition(line) - lineStart >= kLongLine;
}

int EditPrint::RowHeight(wxDC& dc)
{
    if (m_rowHeight > 0)
        return m_rowHeight;
    // The smallest printable area that takes one row of the document's
    // first character; every row is as high.
    m_piece.Hold(0, 1);
    CMyEditor* copy = m_piece.Copy();
    int none = 0, one = m_textRect.height;
    if (Reach(copy, dc, 0, 1, one - 1) <= 0)
        return m_rowHeight = m_textRect.height + 1;
    while (one - none > 1) {
        const int middle = none + (one - none) / 2;
        if (Reach(copy, dc, 0, 1, middle - 1) > 0)
            one = middle;
        else
            none = middle;
    }
    return m_rowHeight = one;
}

EditPrint::PageLayout EditPrint::LayOutPage(wxDC& dc, int start, int rowBefore)
{
    const int length = m_editor->GetLength();
    const int height = m_textRect.height;
    PageLayout page;
    if (rowBefore < 0 || !InsideLongLine(start)) {
        page.end = PageEnd(m_editor, dc, start, height);
        if (page.end < length && InsideLongLine(page.end))
            page.lastRow = PageEnd(m_editor, dc, start, height - RowHeight(dc));
        return page;
    }
    // Formatted on a copy of the line from the row before the page on, and
    // of as much text after the page as the page holds: the copy is cut
    // there, and the rows of the page must not feel the cut. The row height
    // is measured on the copy too, before it holds the page.
    const int rowHeight = RowHeight(dc);
    for (;;) {
        page.rowBefore = rowBefore;
        page.copyEnd = static_cast<int>(std::min<long long>(length, 0LL + start + m_copySpan));
        m_piece.Hold(rowBefore, page.copyEnd);
        CMyEditor* copy = m_piece.Copy();
        const int from = m_piece.ToCopy(start);
        page.end = m_piece.ToDocument(PageEnd(copy, dc, from, height));
        if (page.copyEnd == length || 2LL * page.end - start < page.copyEnd) {
            if (page.end < length && InsideLongLine(page.end))
                page.lastRow = m_piece.ToDocument(PageEnd(copy, dc, from, height - rowHeight));
            return page;
        }
        m_copySpan = m_copySpan > INT_MAX / 2 ? INT_MAX : 2 * m_copySpan;
    }
}

void EditPrint::Paginate(wxDC& dc)
{
    const wxSize screen = ScreenPPI();
    const int rx = screen.x, ry = screen.y;
    wxPoint topLeft(15, 15), bottomRight(15, 15);
    if (g_pageSetupData) {
        topLeft = g_pageSetupData->GetMarginTopLeft();
        bottomRight = g_pageSetupData->GetMarginBottomRight();
    }
    // Text never falls on what the printer cannot print on.
    const double* edge = m_paper.edgeMM;
    const double marginLeft = std::max<double>(topLeft.x, edge[0]);
    const double marginTop = std::max<double>(topLeft.y, edge[1]);
    const double marginRight = std::max<double>(bottomRight.x, edge[2]);
    const double marginBottom = std::max<double>(bottomRight.y, edge[3]);
    // A page scaled down on paper is laid out larger by as much, its
    // margins too: they stay where they are on paper.
    const double scale = m_paper.scale;
    const int paperWidth = ToPixels(rx, m_paper.widthMM / scale);
    const int paperHeight = ToPixels(ry, m_paper.heightMM / scale);
    const int left = ToPixels(rx, marginLeft / scale);
    const int top = ToPixels(ry, marginTop / scale);
    const int right = ToPixels(rx, marginRight / scale);
    const int bottom = ToPixels(ry, marginBottom / scale);
    m_paperRect = wxRect(0, 0, paperWidth, paperHeight);
    m_textRect = wxRect(left, top, paperWidth - left - right, paperHeight - top - bottom);

    LayoutKey key;
    key.dcSize = dc.GetSize();
    key.screenPPI = wxSize(rx, ry);
    GetPPIPrinter(&key.printerPPI.x, &key.printerPPI.y);
    key.paper = m_paperRect;
    key.text = m_textRect;
    key.length = m_editor->GetLength();
    if (m_counted && key == m_countedFor)
        return;

    // The progress window lets the preview paint meanwhile, and the preview
    // paints its page from the picture this layout is about to draw the
    // page into: after that the drawing never reaches the picture, and the
    // first page stays blank. The preview waits until the page is drawn.
    wxWindowUpdateLocker waiting;
    if (wxPrintPreviewBase* preview = Preview(); preview && preview->GetCanvas())
        waiting.Lock(preview->GetCanvas());

    ++m_countRuns;
    m_pageStarts.clear();
    m_copies.clear();
    m_rowHeight = 0;
    m_progress.Start();
    int rowBefore = -1;
    for (int position = 0; position < key.length;) {
        m_progress.Step(wxString::Format(_("Laying out page %d"), PageCount() + 1), position,
                        key.length);
        const PageLayout page = LayOutPage(dc, position, rowBefore);
        m_pageStarts.push_back(position);
        m_copies.push_back({page.rowBefore, page.copyEnd});
        // The page that could not be filled is the last one.
        if (page.end <= position)
            break;
        position = page.end;
        rowBefore = page.lastRow;
    }
    m_progress.Finish();
    m_counted = true;
    m_countedFor = key;
}

wxSize EditPrint::ScreenPPI() const
{
    int rx = 0, ry = 0;
    GetPPIScreen(&rx, &ry);
    if (rx <= 0 || ry <= 0)
        rx = ry = 96;
    return wxSize(rx, ry);
}

void EditPrint::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = *maxPage = *selPageFrom = *selPageTo = 0;
    if (!GetDC())
        return;
    m_paper = Paper();
    PageDC page(*GetDC(), ScreenPPI(), m_paper.scale);
    page.Scale(*this);
    Paginate(page.Layout());

    if (m_pageStarts.empty())
        return;
    *minPage = 1;
    *maxPage = PageCount();
    *selPageFrom = 1;
    *selPageTo = *maxPage;
}

void EditPrint::OnBeginPrinting()
{
    wxPrintout::OnBeginPrinting();
    m_progress.Start();
    // Comes after the page count and before the run takes its own count.
    PrintSurfaces::CountAllPages(GetDC(), PageCount());
    m_pagesChosen = PrintSurfaces::PagesChosen(GetDC(), PageCount());
}

void EditPrint::OnEndPrinting()
{
    m_progress.Finish();
    wxPrintout::OnEndPrinting();
}

bool EditPrint::HasPage(int page)
{
    return page >= 1 && page <= PageCount();
}

bool EditPrint::OnPrintPage(int page)
{
    if (!GetDC())
        return false;
    m_paper = Paper();
    int printerPPI = 0, unused = 0;
    GetPPIPrinter(&printerPPI, &unused);
    // Before the page's context takes over the printer context's place.
    PrintSurfaces::PlaceOnPaper(GetDC(), printerPPI);
    PageDC dc(*GetDC(), ScreenPPI(), m_paper.scale);
    dc.Scale(*this);
    Paginate(dc.Layout());
    if (!HasPage(page))
        return true;
    if (!IsPreview())
        m_progress.Step(wxString::Format(_("Printing page %d of %d"), page, PageCount()), page,
                        PageCount());
    // On the text the page was laid out on.
    const Copied& copied = m_copies[page - 1];
    CMyEditor* text = m_editor;
    int start = m_pageStarts[page - 1];
    if (copied.rowBefore >= 0) {
        m_piece.Hold(copied.rowBefore, copied.end);
        text = m_piece.Copy();
        start = m_piece.ToCopy(start);
    }
    text->FormatRange(true, start, text->GetLength(), &dc.Layout(), &dc.Layout(), m_textRect,
                      m_paperRect);
    dc.Show();
    return true;
}
