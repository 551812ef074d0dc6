#include "EditPrint.h"

#include "CMyEditor.h"
#include "PrintSettings.h"

#include <wx/dc.h>

namespace
{
// Millimetres to pixels at `ppi`, cut to whole pixels.
int ToPixels(int ppi, int millimetres)
{
    return static_cast<int>(ppi * millimetres / 25.4);
}

struct PageLayout
{
    wxSize paper{210, 297};
    wxPoint topLeft{15, 15};
    wxPoint bottomRight{15, 15};
};

PageLayout CurrentLayout()
{
    PageLayout layout;
    if (g_pageSetupData) {
        layout.paper = g_pageSetupData->GetPaperSize();
        layout.topLeft = g_pageSetupData->GetMarginTopLeft();
        layout.bottomRight = g_pageSetupData->GetMarginBottomRight();
    }
    return layout;
}
}

EditPrint::EditPrint(CMyEditor* editor)
    : wxPrintout(wxString()), m_editor(editor)
{
}

bool EditPrint::OnBeginDocument(int startPage, int endPage)
{
    return wxPrintout::OnBeginDocument(startPage, endPage);
}

bool EditPrint::ScaleDC(wxDC* dc)
{
    if (!dc)
        return false;
    int screenX = 0, screenY = 0;
    GetPPIScreen(&screenX, &screenY);
    if (screenX == 0) {
        screenX = 96;
        screenY = 96;
    }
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

void EditPrint::GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo)
{
    *minPage = *maxPage = *selPageFrom = *selPageTo = 0;
    m_pageStarts.clear();
    wxDC* dc = GetDC();
    if (!dc)
        return;
    ScaleDC(dc);

    int rx = 0, ry = 0;
    GetPPIScreen(&rx, &ry);
    const PageLayout layout = CurrentLayout();
    const int paperWidth = ToPixels(rx, layout.paper.x);
    const int paperHeight = ToPixels(ry, layout.paper.y);
    const int left = ToPixels(rx, layout.topLeft.x);
    const int top = ToPixels(ry, layout.topLeft.y);
    const int right = ToPixels(rx, layout.bottomRight.x);
    const int bottom = ToPixels(ry, layout.bottomRight.y);
    m_paperRect = wxRect(0, 0, paperWidth, paperHeight);
    m_textRect = wxRect(left, top, paperWidth - left - right, paperHeight - top - bottom);

    // Counted from the start every time: the toolkit asks again before
    // every page, and each page must know where it begins.
    const int length = m_editor->GetLength();
    m_position = 0;
    while (m_position < length) {
        m_pageStarts.push_back(m_position);
        const int next = m_editor->FormatRange(false, m_position, length, dc, dc, m_textRect,
                                               m_paperRect);
        // A printable area too small for one line makes no progress; the
        // page that could not be filled is the last one.
        if (next <= m_position)
            break;
        m_position = next;
    }

    if (m_pageStarts.empty())
        return;
    *minPage = 1;
    *maxPage = static_cast<int>(m_pageStarts.size());
    *selPageFrom = 1;
    *selPageTo = *maxPage;
}

bool EditPrint::HasPage(int page)
{
    return page >= 1 && page <= PageCount();
}

bool EditPrint::OnPrintPage(int page)
{
    wxDC* dc = GetDC();
    if (!dc)
        return false;
    ScaleDC(dc);
    if (!HasPage(page))
        return true;
    m_position = m_editor->FormatRange(true, m_pageStarts[page - 1], m_editor->GetLength(), dc,
                                       dc, m_textRect, m_paperRect);
    return true;
}
