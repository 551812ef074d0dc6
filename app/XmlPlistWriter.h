#pragma once
// Writes a property-list tree as XML text, in the layout the property-list
// library's own writer makes (declaration and document type, a tab per
// level, Base64 in lines of 76 - 8 x level characters with at most 8 tabs,
// reals to 17 significant digits, UIDs as a dictionary with the one key
// "CF$UID"), but writing what that writer gets wrong:
// - years with four digits (the library writes year 1 as "1-01-01", which
//   strict readers refuse), and a date's fraction of a second dropped
//   towards the past, so that a date keeps its whole second (the library
//   drops it towards 1970: 1969-12-31 23:59:59.25 became 1970-01-01);
// - -0.0 with its sign (the library writes 0.0);
// - a carriage return as "&#13;" (raw, every XML reader takes it for a line
//   feed);
// - in every locale the same numbers.
//
// A file must be XML that every reader reads as written: text XML cannot
// hold (a zero byte, control characters but tab, line feed and carriage
// return, U+FFFE and U+FFFF, bytes that are no UTF-8) and dates outside the
// years 1 to 9999 are refused with a sentence saying what and where, and
// what is written is read back and compared with the tree
// (PlistTextCompare: dates to the second, integers by value, UIDs as their
// dictionaries: what XML spells) before it is handed out.
//
// The editor's text is the same layout without refusals: it shows a binary
// document whole, whatever its text holds, and that text is read again on
// Save, where a form that cannot hold it says so.
#include "PlistLibrary.h"

#include <string>

namespace XmlPlistWriter
{
enum class Purpose
{
    File,
    Editor,
};

struct Output
{
    std::string text;
    // Why there is no text, when there is none.
    std::string why;
    bool Ok() const { return !text.empty(); }
};

Output Write(const PlistLibrary::Document& document, Purpose purpose);
}
