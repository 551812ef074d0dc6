#include "PrintSettings.h"

#include "PrintSurfaces.h"

std::unique_ptr<wxPrintData> g_printData;
std::unique_ptr<wxPageSetupDialogData> g_pageSetupData;

namespace PrintSettings
{
void Create()
{
    g_printData = std::make_unique<wxPrintData>();
    g_printData->SetPaperId(wxPAPER_A4);
    g_pageSetupData = std::make_unique<wxPageSetupDialogData>();
    *g_pageSetupData = *g_printData;
    g_pageSetupData->SetMarginTopLeft(wxPoint(15, 15));
    g_pageSetupData->SetMarginBottomRight(wxPoint(15, 15));
}

void Destroy()
{
    g_printData.reset();
    g_pageSetupData.reset();
}

void Keep(const wxPrintData& data)
{
    wxPrintData kept(data);
    PrintSurfaces::KeepUnnamedPaper(kept);
    if (g_printData)
        *g_printData = kept;
    if (g_pageSetupData)
        *g_pageSetupData = kept;
}

void KeepPageSetup(const wxPageSetupDialogData& setup)
{
    // Choosing a paper changes the paper, not the margins. GTK's page setup
    // has no margins to set, yet for a paper the toolkit has no name for it
    // hands back the paper's unprintable edge (about 6 mm) as the margins,
    // which every later paper would keep. Its print data, with a paper only
    // GTK knows kept as that paper, goes to both settings.
    if (g_pageSetupData) {
        const wxPoint topLeft = g_pageSetupData->GetMarginTopLeft();
        const wxPoint bottomRight = g_pageSetupData->GetMarginBottomRight();
        *g_pageSetupData = setup;
        g_pageSetupData->SetMarginTopLeft(topLeft);
        g_pageSetupData->SetMarginBottomRight(bottomRight);
    }
    Keep(setup.GetPrintData());
}
}
