#pragma once
// Where a tag or declaration of XML text ends, for the scans that read
// property-list text before the library does. Plain C++.

// The '>' that ends a tag or declaration whose text goes on at `from`, past
// quoted values and (for a document type) its bracketed internal subset;
// `end` when there is none.
inline const char* XmlTagEnd(const char* from, const char* end)
{
    char quote = 0;
    int brackets = 0;
    for (const char* p = from; p < end; ++p) {
        if (quote) {
            if (*p == quote)
                quote = 0;
        } else if (*p == '"' || *p == '\'') {
            quote = *p;
        } else if (*p == '[') {
            ++brackets;
        } else if (*p == ']' && brackets > 0) {
            --brackets;
        } else if (*p == '>' && brackets == 0) {
            return p;
        }
    }
    return end;
}
