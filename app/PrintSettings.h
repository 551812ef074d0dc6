#pragma once
// The print settings shared by Print, Print Preview, Print Setup and the
// printout's page layout. They exist while the main window does.
#include <wx/cmndata.h>

#include <memory>

extern std::unique_ptr<wxPrintData> g_printData;
extern std::unique_ptr<wxPageSetupDialogData> g_pageSetupData;

namespace PrintSettings
{
// A4 paper with margins of 15 mm on every side.
void Create();
// Print data first, then the page setup.
void Destroy();
// Keeps the printer settings a print run ended with (printer, paper,
// orientation) for the next Print, Print Preview and Print Setup; the page
// setup takes the paper and keeps its margins.
void Keep(const wxPrintData& data);
// Keeps what Print Setup ended with: its paper and printer settings for the
// next Print, Print Preview and Print Setup; the margins stay as they were.
void KeepPageSetup(const wxPageSetupDialogData& setup);
}
