#pragma once
// Python's plistlib, a strict and independent reader and writer of property
// lists, as the tests' reference: it makes documents this program did not
// write, and says whether two files hold the same document.
#include <wx/string.h>

#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
// Runs `script` (Python) with the folder `folder` as its one argument; true
// when it ran through.
bool RunPython(const std::string& script, const wxString& folder);

// How much of a document a comparison expects to survive.
enum class Survives
{
    All,          // every value, bit for bit (a not-a-number too): binary to binary
    ThroughXml,   // a date to its whole second: through the XML form
    AsXmlFile,    // also a UID as the dictionary that stands for it: an XML file
};

struct PlistPair
{
    wxString expected, actual;
    Survives survives = Survives::All;
};

// plistlib's verdict on each pair: "SAME" when both files hold the same
// document (reals with their sign), else what differs.
std::vector<std::string> PlistlibCompare(const std::vector<PlistPair>& pairs);
}
