#pragma once
// The texts of single property-list values as the List View shows and takes
// them: the checks of a typed real or integer, and dates between the
// document's UTC form and the local time the user sees. No windows here.
#include <wx/string.h>

namespace ValueText
{
enum class Verdict
{
    Store,      // store `stored` as the new value
    Unchanged,  // numerically the old value: store nothing, say nothing
    NotNumber,  // not a number of this type
    OutOfRange, // a number, but outside the type's range
};

struct Checked
{
    Verdict verdict;
    wxString stored; // the text to store when the verdict is Store
};

// A real typed as `typed` replacing `old`: digits with at most one inner
// "." and an optional sign, within the range of a single-precision float.
// Stored as typed.
Checked CheckReal(const wxString& typed, const wxString& old);

// An integer typed as `typed` replacing `old`: digits with an optional sign,
// within 32 bits. Stored in plain decimal ("+007" becomes "7"), because the
// property-list reader takes a leading zero as octal. Unchanged when it is
// `old` itself or its decimal text; any other number replaces `old`, also
// one the reader takes as the same ("8" replacing "010").
Checked CheckInteger(const wxString& typed, const wxString& old);

// The document's dates are "%Y-%m-%dT%H:%M:%SZ" in UTC; the List View shows
// "%Y-%m-%d %H:%M:%S" in local time. Both conversions use the time-zone rules
// of the date itself (daylight saving included). They return false, leaving
// `out` alone, when the text is not a valid date of its form.
// A local time that exists twice (the hour repeated when daylight saving
// ends) is taken in the reading `previousUtc` had, so that an edit moves the
// stored instant by exactly what the user changed.
// The document's form holds the years 1 to 9999 only: a local time whose
// UTC lies outside them is refused, and `why` (when given) then receives a
// sentence for the user saying so.
bool UtcToLocal(const wxString& utc, wxString* out);
bool LocalToUtc(const wxString& local, const wxString& previousUtc, wxString* out, wxString* why = nullptr);

// The fields of a local date text "%Y-%m-%d %H:%M:%S"; false when it is not
// one. Months count from 1.
struct Fields
{
    int year, month, day, hour, minute, second;
};
bool ParseLocal(const wxString& local, Fields* out);
// The same for a document's date "%Y-%m-%dT%H:%M:%SZ".
bool ParseUtc(const wxString& utc, Fields* out);
}
