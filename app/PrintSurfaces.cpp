#include "PrintSurfaces.h"

#include <wx/dcgraph.h>
#include <wx/dcprint.h>
#include <wx/graphics.h>
#include <wx/gtk/print.h>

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

// The print run a printer context draws for, if it is a GTK one.
GtkPrintOperation* RunOf(wxDC* dc)
{
    auto* printer = dynamic_cast<wxPrinterDC*>(dc);
    if (!printer)
        return nullptr;
    auto* impl = dynamic_cast<wxGtkPrinterDCImpl*>(printer->GetImpl());
    if (!impl)
        return nullptr;
    auto* native = dynamic_cast<wxGtkPrintNativeData*>(PrinterSettings::Of(*impl).GetNativeData());
    return native ? native->GetPrintJob() : nullptr;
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
