#pragma once
// Reading the "XML View" text into the XML document the "List View" shows:
// layout white space dropped and white space inside values kept (see
// XmlLayout), long texts kept out of the toolkit's parser and put back into
// their nodes, documents nested too deeply refused before anything is built.
#include "XmlLayout.h"

#include <cstddef>
#include <functional>
#include <string>

class wxXmlDocument;
class wxXmlNode;

// The node after `node` in document order among those under `top`, without
// recursion (documents nest deep); null after the last. `intoChildren` false
// passes over the children of `node`.
wxXmlNode* NextInDocumentOrder(const wxXmlNode* node, const wxXmlNode* top, bool intoChildren = true);

enum class XmlLoadResult
{
    Loaded,
    // Nested deeper than kMaxXmlDepth; nothing was parsed.
    TooDeep,
    // Not XML; the toolkit has logged why, naming the line in the text.
    Refused,
};

// Offered each text set aside that is the one text of its element: the
// node (its parent is the element) and the text, as the parser would have
// read it. True when the caller keeps the value itself: the node is then
// left empty. A text in the document's own string type costs four bytes a
// character, which for a data value of megabytes is several times the value.
using XmlTextTaker = std::function<bool(wxXmlNode* node, const std::string& text)>;

// `doc` holds the document when Loaded and is empty otherwise. Texts of at
// least `setAsideFrom` bytes are kept out of the parser (0: none), and
// offered to `take` when given.
XmlLoadResult LoadXmlText(wxXmlDocument& doc, const char* text, size_t length,
                          size_t setAsideFrom = kSetAsideFrom, const XmlTextTaker& take = {});
