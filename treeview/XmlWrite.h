#pragma once
// Writing the List View's XML document back as text: the layout the
// toolkit's own writer gives (wxXmlDocument::Save with an indentation step,
// as UTF-8), in time linear in the text and without its per-character
// string building, which cost about 80 ms per megabyte of value.
//
// One difference: a carriage return inside text is written as the character
// reference "&#13;", which every XML reader takes back as the carriage
// return; written raw, the readers (the toolkit's, Python's plistlib) turn it
// into a line feed.
#include <functional>
#include <string>

class wxString;
class wxXmlDocument;
class wxXmlNode;

struct XmlWriteOptions
{
    // Spaces added per level of nesting.
    int indentStep = 2;
    // How a carriage return is written in text and attribute values. The
    // toolkit writes "&#xD;"; tests compare with it through this option.
    const char* carriageReturn = "&#13;";
    // Appends the text of a text node that is kept outside the document
    // (true); when not given or false, the node's own content is written.
    std::function<bool(const wxXmlNode* node, std::string& out)> textOf;
};

// The whole document as UTF-8 text, declared as UTF-8; empty when the
// document has no root.
std::string WriteXmlText(const wxXmlDocument& doc, const XmlWriteOptions& options = {});

// Whether `version` is an XML version number ("1." and digits); the writer
// declares any other version the toolkit read as "1.0".
bool IsXmlVersion(const wxString& version);
