#pragma once
// Constants and small helpers shared by the item window's source files.
#include "xxTreeListItem.h"

#include <wx/treebase.h>

#include <algorithm>
#include <cwctype>

namespace xxTreeListShared
{
constexpr int kMargin = 2;               // left margin inside a column
constexpr int kLinesAtRootIndent = 5;    // extra indentation with wxTR_LINES_AT_ROOT
constexpr int kButtonWidth = 9;          // drawn expand buttons
constexpr int kButtonHeight = 9;
constexpr int kMinIndent = 16;
constexpr int kSpacingThreshold = 30;    // taller rows get 10 % more instead of 2 px
constexpr int kRowClipHeight = 10000;    // a row's connectors never reach further
constexpr int kFindTimeout = 500;        // milliseconds between type-ahead keys
constexpr int kDragThreshold = 3;

// The tooltip item before any mouse move chose one: no item and not null.
inline xxTreeListItem* NoToolTipShown()
{
    static char marker;
    return reinterpret_cast<xxTreeListItem*>(&marker);
}

// The part of a cell's text that can show in `width` pixels: no character
// that shows is narrower than half a pixel, so the rest lies beyond the
// cell's edge. Measuring and drawing a whole value of megabytes (a long text
// in a property list) took seconds, and its width overflows the toolkit's
// text measure.
inline wxString VisiblePart(const wxString& text, int width)
{
    const size_t most = 2 * static_cast<size_t>(std::max(width, 0)) + 64;
    return text.length() > most ? text.Left(most) : text;
}

// Whether `text` begins with `prefix`, letter case aside, for every
// alphabet: each character is folded through its upper and then its lower
// case in the user's locale, which also matches pairs whose lower cases
// differ (the final sigma, the long s).
inline bool StartsWithNoCase(const wxString& text, const wxString& prefix)
{
    if (prefix.length() > text.length())
        return false;
    auto fold = [](wxUniChar c) {
        return std::towlower(std::towupper(static_cast<wint_t>(c.GetValue())));
    };
    auto t = text.begin();
    for (auto p = prefix.begin(); p != prefix.end(); ++p, ++t)
        if (*p != *t && fold(*p) != fold(*t))
            return false;
    return true;
}

inline int AddSpacing(int height)
{
    return height < kSpacingThreshold ? height + 2 : height + height / 10;
}

// The row behind a handle; a row deleted while a handler still held its
// handle reads as none.
inline xxTreeListItem* Item(const wxTreeItemId& id)
{
    xxTreeListItem* item = xxTreeListItem::FromId(id);
    return item && !item->IsDeleted() ? item : nullptr;
}

// A row held across an event, read again: null once a handler deleted it.
inline xxTreeListItem* Alive(xxTreeListItem* item)
{
    return item && !item->IsDeleted() ? item : nullptr;
}

// A handler vetoes only by processing the event and leaving it not allowed.
inline bool Vetoed(bool processed, const wxTreeEvent& event)
{
    return processed && !event.IsAllowed();
}
}
