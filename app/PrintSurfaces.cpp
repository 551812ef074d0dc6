#include "PrintSurfaces.h"

#include <wx/dcgraph.h>
#include <wx/dcprint.h>
#include <wx/graphics.h>
#include <wx/print.h>
#include <wx/gtk/print.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include <cairo.h>
#include <gtk/gtk.h>

namespace
{
// The toolkit keeps a GTK printer context's settings, which lead to its
// print run, behind a protected accessor; a member pointer taken in a
// derived class reaches it.
struct PrinterSettings : wxGtkPrinterDCImpl
{
    static wxPrintData& Of(wxGtkPrinterDCImpl& dc)
    {
        return (dc.*(&PrinterSettings::GetPrintData))();
    }
};

wxGtkPrinterDCImpl* GtkPrinterOf(wxDC* dc)
{
    auto* printer = dynamic_cast<wxPrinterDC*>(dc);
    return printer ? dynamic_cast<wxGtkPrinterDCImpl*>(printer->GetImpl()) : nullptr;
}

// The toolkit keeps the size of a preview's sheet, in printer pixels, in
// protected members; member pointers taken in a derived class reach them.
struct PreviewSheet : wxPrintPreviewBase
{
    static void SetSize(wxPrintPreviewBase& preview, int width, int height)
    {
        preview.*(&PreviewSheet::m_pageWidth) = width;
        preview.*(&PreviewSheet::m_pageHeight) = height;
    }
    static wxSize Size(wxPrintPreviewBase& preview)
    {
        return wxSize(preview.*(&PreviewSheet::m_pageWidth),
                      preview.*(&PreviewSheet::m_pageHeight));
    }
};

// The GTK side of a printer context's settings, if it is a GTK one.
wxGtkPrintNativeData* NativeOf(wxDC* dc)
{
    wxGtkPrinterDCImpl* impl = GtkPrinterOf(dc);
    return impl ? dynamic_cast<wxGtkPrintNativeData*>(PrinterSettings::Of(*impl).GetNativeData())
                : nullptr;
}

// The print run a printer context draws for, if it is a GTK one.
GtkPrintOperation* RunOf(wxDC* dc)
{
    wxGtkPrintNativeData* native = NativeOf(dc);
    return native ? native->GetPrintJob() : nullptr;
}

// The scale of GTK's print dialog in `settings`, 1 for full size.
double ScaleOf(GtkPrintSettings* settings)
{
    const double percent = settings ? gtk_print_settings_get_scale(settings) : 100;
    return percent > 0 ? percent / 100 : 1;
}

// The sides of a page, in turning order.
enum class Side { Left, Top, Right, Bottom };
constexpr Side kSides[] = {Side::Left, Side::Top, Side::Right, Side::Bottom};

// The side of the upright paper that lies at `side` of the page turned to
// `orientation`.
Side UprightSide(GtkPageOrientation orientation, Side side)
{
    int turn = 0;
    switch (orientation) {
    case GTK_PAGE_ORIENTATION_LANDSCAPE:
        turn = 3;
        break;
    case GTK_PAGE_ORIENTATION_REVERSE_PORTRAIT:
        turn = 2;
        break;
    case GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE:
        turn = 1;
        break;
    default:
        break;
    }
    return kSides[(static_cast<int>(side) + turn) % 4];
}

// A margin of the upright paper.
double Margin(GtkPageSetup* setup, Side side, GtkUnit unit = GTK_UNIT_POINTS)
{
    switch (side) {
    case Side::Left:
        return gtk_page_setup_get_left_margin(setup, unit);
    case Side::Top:
        return gtk_page_setup_get_top_margin(setup, unit);
    case Side::Right:
        return gtk_page_setup_get_right_margin(setup, unit);
    case Side::Bottom:
        break;
    }
    return gtk_page_setup_get_bottom_margin(setup, unit);
}

// The page setup of the current page of a GTK print run.
GtkPageSetup* PageSetupOf(wxDC* dc)
{
    wxGtkPrintNativeData* native = NativeOf(dc);
    GtkPrintContext* context = native ? native->GetPrintContext() : nullptr;
    return context ? gtk_print_context_get_page_setup(context) : nullptr;
}

struct PageCount
{
    int pages;
    unsigned long handler = 0;
};

// GTK asks "paginate" after the run's begin (where the toolkit sets its
// count) and before it reads the count; one answer is enough.
gboolean OnPaginate(GtkPrintOperation* operation, GtkPrintContext* /*context*/, gpointer data)
{
    auto* count = static_cast<PageCount*>(data);
    gtk_print_operation_set_n_pages(operation, count->pages);
    g_signal_handler_disconnect(operation, count->handler);
    return TRUE;
}

void FreePageCount(gpointer data, GClosure* /*closure*/)
{
    delete static_cast<PageCount*>(data);
}
}

namespace PrintSurfaces
{
int PagesChosen(wxDC* dc, int pages)
{
    GtkPrintOperation* run = RunOf(dc);
    GtkPrintSettings* settings = run ? gtk_print_operation_get_print_settings(run) : nullptr;
    if (!settings)
        return -1;
    switch (gtk_print_settings_get_print_pages(settings)) {
    case GTK_PRINT_PAGES_RANGES: {
        int count = 0;
        GtkPageRange* ranges = gtk_print_settings_get_page_ranges(settings, &count);
        int chosen = 0;
        // GTK counts pages from 0; a range open at its end ("5-") ends at -1.
        for (int i = 0; i < count; ++i) {
            const int first = std::max(0, ranges[i].start);
            const int last = ranges[i].end < 0 ? pages - 1 : std::min(pages - 1, ranges[i].end);
            chosen += std::max(0, last - first + 1);
        }
        g_free(ranges);
        return chosen;
    }
    case GTK_PRINT_PAGES_CURRENT:
        return std::min(pages, 1);
    default:
        return pages;
    }
}

PrintPaper PaperOfRun(wxDC* dc)
{
    PrintPaper paper;
    GtkPageSetup* setup = PageSetupOf(dc);
    if (!setup)
        return paper;
    // Turned for the page's orientation.
    paper.widthMM = gtk_page_setup_get_paper_width(setup, GTK_UNIT_MM);
    paper.heightMM = gtk_page_setup_get_paper_height(setup, GTK_UNIT_MM);
    // What the printer cannot print on, which GTK keeps as the margins of
    // its page setup.
    const GtkPageOrientation orientation = gtk_page_setup_get_orientation(setup);
    for (Side side : kSides)
        paper.edgeMM[static_cast<int>(side)] =
            Margin(setup, UprightSide(orientation, side), GTK_UNIT_MM);
    GtkPrintOperation* run = RunOf(dc);
    paper.scale = ScaleOf(run ? gtk_print_operation_get_print_settings(run) : nullptr);
    return paper;
}

PrintPaper PaperOf(const wxPrintData& data)
{
    PrintPaper paper;
    // The toolkit turns the settings into GTK's the same way when it prints
    // them; a private copy leaves the shared ones alone.
    wxGtkPrintNativeData native;
    native.TransferFrom(data);
    GtkPaperSize* size = gtk_print_settings_get_paper_size(native.GetPrintConfig());
    if (!size)
        return paper;
    paper.widthMM = gtk_paper_size_get_width(size, GTK_UNIT_MM);
    paper.heightMM = gtk_paper_size_get_height(size, GTK_UNIT_MM);
    // The edge GTK gives a print run on this paper.
    const double upright[] = {gtk_paper_size_get_default_left_margin(size, GTK_UNIT_MM),
                              gtk_paper_size_get_default_top_margin(size, GTK_UNIT_MM),
                              gtk_paper_size_get_default_right_margin(size, GTK_UNIT_MM),
                              gtk_paper_size_get_default_bottom_margin(size, GTK_UNIT_MM)};
    gtk_paper_size_free(size);
    const GtkPageOrientation orientation = data.GetOrientation() == wxLANDSCAPE
                                               ? GTK_PAGE_ORIENTATION_LANDSCAPE
                                               : GTK_PAGE_ORIENTATION_PORTRAIT;
    for (Side side : kSides)
        paper.edgeMM[static_cast<int>(side)] =
            upright[static_cast<int>(UprightSide(orientation, side))];
    if (orientation == GTK_PAGE_ORIENTATION_LANDSCAPE)
        std::swap(paper.widthMM, paper.heightMM);
    // The scale lives only in GTK's settings, which the print dialog left in
    // the shared ones.
    auto* shared = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    paper.scale = ScaleOf(shared ? shared->GetPrintConfig() : nullptr);
    return paper;
}

void KeepUnnamedPaper(wxPrintData& data)
{
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(data.GetNativeData());
    if (data.GetPaperId() != wxPAPER_NONE || !native)
        return;
    GtkPaperSize* size = gtk_print_settings_get_paper_size(native->GetPrintConfig());
    if (!size)
        return;
    data.SetPaperSize(wxSize(wxRound(gtk_paper_size_get_width(size, GTK_UNIT_MM)),
                             wxRound(gtk_paper_size_get_height(size, GTK_UNIT_MM))));
    gtk_paper_size_free(size);
}

void ShapeSheet(wxPrintPreviewBase& preview)
{
    wxPrintout* printout = preview.GetPrintout();
    const PrintPaper paper = PaperOf(preview.GetPrintDialogData().GetPrintData());
    int ppi = 0, unused = 0;
    if (printout)
        printout->GetPPIPrinter(&ppi, &unused);
    if (!printout || !paper.IsOk() || ppi <= 0)
        return;
    const wxSize sheet(wxRound(paper.widthMM / 25.4 * ppi), wxRound(paper.heightMM / 25.4 * ppi));
    // A named paper the toolkit knows keeps the size it gives it, which may
    // differ by a pixel or two.
    const wxSize shown = PreviewSheet::Size(preview);
    if (std::abs(shown.x - sheet.x) <= ppi / 25 && std::abs(shown.y - sheet.y) <= ppi / 25)
        return;
    PreviewSheet::SetSize(preview, sheet.x, sheet.y);
    printout->SetPageSizePixels(sheet.x, sheet.y);
    printout->SetPaperRectPixels(wxRect(sheet));
    printout->SetPageSizeMM(wxRound(paper.widthMM), wxRound(paper.heightMM));
}

bool PlaceOnPaper(wxDC* dc, int printerPPI)
{
    wxGtkPrinterDCImpl* impl = GtkPrinterOf(dc);
    GtkPageSetup* setup = PageSetupOf(dc);
    GtkPrintOperation* run = RunOf(dc);
    if (!impl || !setup || !run || printerPPI <= 0)
        return false;
    auto* cr = static_cast<cairo_t*>(impl->GetCairoContext());
    GtkPrintSettings* settings = gtk_print_operation_get_print_settings(run);
    // Several pages on a sheet are placed by GTK in its own way.
    if (!cr || (settings && gtk_print_settings_get_number_up(settings) > 1))
        return false;
    const double scale = ScaleOf(settings);
    // GTK moves the origin into the printable area by the margins of the
    // upright paper that lie at the turned page's left and top, then scales;
    // the toolkit then moves it back by the left and top margins, scaled.
    const GtkPageOrientation orientation = gtk_page_setup_get_orientation(setup);
    const Side intoX = UprightSide(orientation, Side::Left);
    const Side intoY = UprightSide(orientation, Side::Top);
    const double x = Margin(setup, Side::Left) - Margin(setup, intoX) / scale;
    const double y = Margin(setup, Side::Top) - Margin(setup, intoY) / scale;
    // The toolkit's context counts in printer pixels.
    const double pixels = printerPPI / 72.0;
    cairo_translate(cr, x * pixels, y * pixels);
    return true;
}

bool CountAllPages(wxDC* dc, int pages)
{
    GtkPrintOperation* run = RunOf(dc);
    if (!run || pages < 1)
        return false;
    auto* count = new PageCount{pages};
    count->handler = g_signal_connect_data(run, "paginate", G_CALLBACK(&OnPaginate),
                                           count, &FreePageCount, GConnectFlags(0));
    return count->handler != 0;
}
}

VectorPage::VectorPage(double pointsX, double pointsY) : m_pointsX(pointsX), m_pointsY(pointsY)
{
    auto* surface = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return;
    }
    m_surface = surface;
    cairo_t* cr = cairo_create(surface);
    // What cairo's PDF and PostScript surfaces, which GTK prints on, ask of
    // fonts; a recording surface would hint metrics.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    wxGraphicsContext* context =
        wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(cr);
    // The graphics context releases the drawing context when it goes; ours
    // is released here unless it took ours over.
    if (!context || cairo_get_reference_count(cr) > 1)
        cairo_destroy(cr);
    if (!context)
        return;
    m_dc = std::make_unique<wxGCDC>(context);
    m_dc->SetUserScale(pointsX, pointsY);
}

VectorPage::~VectorPage()
{
    m_dc.reset();
    if (m_surface)
        cairo_surface_destroy(static_cast<cairo_surface_t*>(m_surface));
}

wxDC& VectorPage::DC()
{
    return *m_dc;
}

namespace
{
cairo_t* CairoOf(const wxDC& dc)
{
    wxGraphicsContext* context = dc.GetGraphicsContext();
    return context ? static_cast<cairo_t*>(context->GetNativeContext()) : nullptr;
}
}

bool VectorPage::CanPaintOnto(const wxDC& target)
{
    return CairoOf(target) != nullptr;
}

bool VectorPage::PaintOnto(wxDC& target, double deviceX, double deviceY) const
{
    cairo_t* cr = CairoOf(target);
    if (!cr || !m_surface || !m_dc)
        return false;
    target.GetGraphicsContext()->Flush();
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_scale(cr, deviceX / m_pointsX, deviceY / m_pointsY);
    cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(m_surface), 0, 0);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}
