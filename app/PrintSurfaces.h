#pragma once
// What printing needs from GTK beneath the toolkit: the page count of a GTK
// print run.
class wxDC;

namespace PrintSurfaces
{
// The toolkit gives a GTK print run the number of pages the user selected as
// its page count, and GTK then drops every selected page beyond that count:
// pages "3-4" of a longer document print nothing, "2-3" only page 2. Makes
// the run that `dc` (its printer context) belongs to count all `pages` again
// once the toolkit has set its count; GTK still prints only the pages the
// user asked for. False when `dc` belongs to no GTK print run.
bool CountAllPages(wxDC* dc, int pages);
}
