#pragma once
// What printing needs from GTK and cairo beneath the toolkit: the page count
// of a GTK print run, and pages measured and drawn the way a print run
// measures and draws them.
#include <memory>

class wxDC;
class wxGCDC;
class wxPrintData;
class wxPrintPreviewBase;

// The paper pages are laid out for: its size in millimetres as GTK has it
// (US Letter is 215.9 mm wide), turned for the orientation, its unprintable
// edge, and the scale chosen in GTK's print dialog (1 for full size).
struct PrintPaper
{
    double widthMM = 0;
    double heightMM = 0;
    double scale = 1;
    // What the printer cannot print on at the left, top, right and bottom
    // of the turned page, in millimetres; none when not known.
    double edgeMM[4] = {0, 0, 0, 0};
    bool IsOk() const { return widthMM > 0 && heightMM > 0 && scale > 0; }
};

namespace PrintSurfaces
{
// The paper of the GTK print run that `dc` (its printer context) draws for;
// not IsOk() for any other context.
PrintPaper PaperOfRun(wxDC* dc);
// The paper GTK prints the settings `data` on, and their scale: what a
// preview of them shows.
PrintPaper PaperOf(const wxPrintData& data);
// The toolkit reads a paper it has no name for (an index card) from GTK's
// settings as its size in tenths of a millimetre where it keeps millimetres,
// so the next preview and print would take a paper ten times as large. Puts
// the size GTK has into `data`, in whole millimetres, from which the toolkit
// finds GTK's paper again.
void KeepUnnamedPaper(wxPrintData& data);
// The toolkit's preview draws a paper it has no name for (an index card, a
// custom size) as an A4 sheet, with the page laid out for the real paper in
// its corner. Gives the sheet of `preview` (the toolkit's own, as the
// printout knows it) the shape of the paper GTK prints its settings on,
// before the preview first shows it.
void ShapeSheet(wxPrintPreviewBase& preview);
// On a GTK printer context between the start and the end of a page, puts
// the origin at the paper's top left corner, in the run's orientation and
// scale: the toolkit moves it back by the margins of the upright page, which
// is wrong for a turned page and for any scale but 1. `printerPPI` is the
// context's resolution. False for any other context.
bool PlaceOnPaper(wxDC* dc, int printerPPI);

// The toolkit gives a GTK print run the number of pages the user selected as
// its page count, and GTK then drops every selected page beyond that count:
// pages "3-4" of a longer document print nothing, "2-3" only page 2. Makes
// the run that `dc` (its printer context) belongs to count all `pages` again
// once the toolkit has set its count; GTK still prints only the pages the
// user asked for. False when `dc` belongs to no GTK print run.
bool CountAllPages(wxDC* dc, int pages);
// How many of the pages the user chose in GTK's print dialog lie among the
// `pages` of the document (a page in two ranges counts twice), for the run
// that `dc` (its printer context) belongs to, before the run starts; -1 when
// `dc` belongs to no GTK run.
int PagesChosen(wxDC* dc, int pages);
}

// A page on a vector surface with the font settings of printing (glyphs
// neither hinted nor rounded to screen pixels), in points. A bitmap context
// such as the preview's rounds glyph widths and line heights to its own
// pixels, so text laid out on it breaks into other lines and pages than on
// paper; laid out and drawn here and then painted onto the bitmap, a page
// holds exactly the text the printed page holds.
class VectorPage
{
public:
    // `pointsX` and `pointsY`: points per logical unit of the layout.
    VectorPage(double pointsX, double pointsY);
    ~VectorPage();
    VectorPage(const VectorPage&) = delete;
    VectorPage& operator=(const VectorPage&) = delete;

    // Whether a page can be shown on `target`: it must be drawn through
    // cairo.
    static bool CanPaintOnto(const wxDC& target);
    // False when the surfaces could not be made; the caller then lays out on
    // its own context.
    bool IsOk() const { return m_dc != nullptr; }
    // The context to lay out and draw on, in logical units.
    wxDC& DC();
    // Paints what was drawn onto `target`, which shows a logical unit as
    // `deviceX` x `deviceY` of its pixels. False when it cannot.
    bool PaintOnto(wxDC& target, double deviceX, double deviceY) const;

private:
    void* m_surface = nullptr; // cairo_surface_t
    double m_pointsX = 1;
    double m_pointsY = 1;
    std::unique_ptr<wxGCDC> m_dc;
};
