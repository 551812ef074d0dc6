#pragma once
// A hidden copy of a stretch of the "XML View" text, with its styles, to lay
// out and draw a page that begins inside a long line. The styled-text
// control lays a line out whole whenever it formats any part of it, so the
// pages of a line of a million characters would each cost the whole line and
// all of them the square of it. The copy holds the line from the row before
// the page on, behind as many empty lines as the document has before that
// line: its rows wrap as the document's do (the control wraps a row from the
// row's start), the page's first row continues the row before it, and the
// lines after it carry their own numbers.
#include "CMyEditor.h"

#include <wx/weakref.h>

class PrintPiece
{
public:
    explicit PrintPiece(CMyEditor* editor);
    ~PrintPiece();
    PrintPiece(const PrintPiece&) = delete;
    PrintPiece& operator=(const PrintPiece&) = delete;

    // Makes the copy hold the document's text from `from` to `to`, `from`
    // on the number of its own line.
    void Hold(int from, int to);
    // The control holding the copy, made when first asked for; it has the
    // editor's styles and print settings.
    CMyEditor* Copy();
    // Positions of the document in the copy and back.
    int ToCopy(int position) const { return position + m_offset; }
    int ToDocument(int position) const { return position - m_offset; }

private:
    CMyEditor* m_editor;
    // A child of the editor, gone with it.
    wxWeakRef<CMyEditor> m_copy;
    int m_offset = 0;
    int m_from = -1;
    int m_to = -1;
};
