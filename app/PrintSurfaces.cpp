#include "PrintSurfaces.h"

#include <wx/dcprint.h>
#include <wx/gtk/print.h>

// The few GTK and GObject functions used here, from the libraries the
// toolkit itself runs on (their development headers are not needed).
extern "C" {
typedef void (*GCallback)(void);
unsigned long g_signal_connect_data(void* instance, const char* signal, GCallback handler,
                                    void* data, void (*destroy)(void*, void*), int flags);
void g_signal_handler_disconnect(void* instance, unsigned long handler);
void gtk_print_operation_set_n_pages(GtkPrintOperation* operation, int pages);
}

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
int OnPaginate(GtkPrintOperation* operation, void* /*context*/, void* data)
{
    auto* count = static_cast<PageCount*>(data);
    gtk_print_operation_set_n_pages(operation, count->pages);
    g_signal_handler_disconnect(operation, count->handler);
    return 1;
}

void FreePageCount(void* data, void* /*closure*/)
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
    count->handler = g_signal_connect_data(run, "paginate", reinterpret_cast<GCallback>(&OnPaginate),
                                           count, &FreePageCount, 0);
    return count->handler != 0;
}
}
