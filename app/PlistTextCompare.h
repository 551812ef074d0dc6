#pragma once
// Compares XML property-list text with a tree as the library holds it: what
// guards every XML form written before it replaces a file. The text is read
// as PlistLibrary::Read reads it before the library does (its encoding, its
// depth and PlistXmlCheck, which reads every element and value), and the
// values read are matched, in document order, with the tree's, in one pass
// over both: time linear in the text, where the library's XML reader takes
// time growing with the square of a dictionary's size. A fuzz target holds
// this reading to the library's.
//
// Only what XML cannot spell may differ: a date's fraction of a second (the
// text holds the whole second, counted from the past), an integer's width
// (the text holds its value), a UID (the text holds a dictionary whose only
// key is "CF$UID", with its number). Every entry is matched as written, a
// repeated key each time: the readers of the XML form keep it once, at its
// first place with its last value, which is what XML spells of it. So a
// dictionary of the text whose keys are all "CF$UID" and whose last value is
// an integer of 0 or more is read as the UID it becomes (PlistLibrary::Read,
// and the platform's own reader), never as a dictionary.
#include "PlistHandles.h"

#include <cstddef>
#include <string>

namespace PlistTextCompare
{
// True when `text` is XML property-list text that every reader takes, and
// holds the document `tree`. `zeroInKeys`: the tree's keys are to be read
// through PlistTreeCompare::KeyText (PlistLibrary::Document::zeroInKeys).
// Otherwise `why`, when given, receives a sentence for the user, saying
// where when that is known.
bool SameDocument(plist_t tree, const char* text, std::size_t length, bool zeroInKeys,
                  std::string* why = nullptr);
}
