#pragma once
// Reading the "XML View" text into the XML document the "List View" shows:
// layout white space dropped and white space inside values kept (see
// XmlLayout), long texts kept out of the toolkit's parser and put back into
// their nodes, documents nested too deeply refused before anything is built.
#include "XmlLayout.h"

#include <cstddef>

class wxXmlDocument;

enum class XmlLoadResult
{
    Loaded,
    // Nested deeper than kMaxXmlDepth; nothing was parsed.
    TooDeep,
    // Not XML; the toolkit has logged why, naming the line in the text.
    Refused,
};

// `doc` holds the document when Loaded and is empty otherwise. Texts of at
// least `setAsideFrom` bytes are kept out of the parser (0: none).
XmlLoadResult LoadXmlText(wxXmlDocument& doc, const char* text, size_t length,
                          size_t setAsideFrom = kSetAsideFrom);
