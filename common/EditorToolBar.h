#pragma once
// The toolbar of the side windows that edit a document as text (the text
// editor, the nested property-list editor): Save and Export; Cut, Copy and
// Paste; Undo and Redo; Find, Find Next and Replace; Close.
class wxToolBar;
class wxWindow;

// `closeHelp` is the Close tool's tooltip, which names the window.
wxToolBar* CreateEditorToolBar(wxWindow* parent, const char* closeHelp);
