#pragma once
// The printout of the "XML View": lays the editor's text out page by page
// with the control's own range formatting, in the editor's fonts and colours,
// on the paper and margins of the page setup.
#include <wx/gdicmn.h>
#include <wx/print.h>

#include <vector>

class CMyEditor;

class EditPrint : public wxPrintout
{
public:
    explicit EditPrint(CMyEditor* editor);

    bool OnBeginDocument(int startPage, int endPage) override;
    bool HasPage(int page) override;
    bool OnPrintPage(int page) override;
    void GetPageInfo(int* minPage, int* maxPage, int* selPageFrom, int* selPageTo) override;

    // Scales the context so that the layout, made in screen pixels, fills
    // the page. False without a context.
    bool ScaleDC(wxDC* dc);

    const wxRect& PaperRect() const { return m_paperRect; }
    const wxRect& TextRect() const { return m_textRect; }
    int PageCount() const { return static_cast<int>(m_pageStarts.size()); }

private:
    CMyEditor* m_editor;
    // Where the page after the last one formatted starts.
    int m_position = 0;
    wxRect m_paperRect;
    wxRect m_textRect;
    // The text position each page starts at, found by the last count. The
    // toolkit asks for pages in any order and more than once.
    std::vector<int> m_pageStarts;
};
