#pragma once
// Command identifiers shared by the main window, the nested editor, both
// styled-text editors and the side windows. Stored files and accelerators
// rely on these numbers, so they never change.
#include <wx/defs.h>

enum TavrelCommandId
{
    ID_QUIT = 1000,               // main window only
    ID_FIND_NEXT = 1001,
    ID_BOOKMARK_TOGGLE = 1002,
    ID_BOOKMARK_NEXT = 1003,
    ID_BOOKMARK_PREV = 1004,
    ID_TOGGLE_LINE_NUMBERS = 1005,
    ID_TOGGLE_FOLD_MARGIN = 1006,
    ID_TOGGLE_MARKER_MARGIN = 1007,
    ID_TOGGLE_OVERTYPE = 1008,
    ID_TOGGLE_WRAP = 1009,
    ID_TOGGLE_READONLY = 1010,
    ID_CLEAR_HISTORY = 1011,      // main window only
};

// The hex editor's own goto command shares its number with ID_QUIT; the two
// never live in the same window.
constexpr int ID_GOTO_OFFSET = 1000;

// The recent-file commands of the main window (wxID_FILE1 .. wxID_FILE9).
constexpr int ID_RECENT_FIRST = 5051;
constexpr int ID_RECENT_LAST = 5059;
constexpr int RECENT_FILE_COUNT = 9;
