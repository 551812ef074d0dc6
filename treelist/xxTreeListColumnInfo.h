#pragma once
// One column of the tree-list control: title, width, alignment, image and
// the shown and editable flags. A plain value type; the header keeps copies.
#include <wx/object.h>
#include <wx/string.h>

class xxTreeListColumnInfo : public wxObject
{
public:
    xxTreeListColumnInfo(const wxString& text = wxEmptyString, int width = 100,
                         int alignment = wxALIGN_LEFT, int image = -1, bool shown = true,
                         bool editable = false);
    xxTreeListColumnInfo(const xxTreeListColumnInfo& other);
    xxTreeListColumnInfo& operator=(const xxTreeListColumnInfo& other);

    const wxString& GetText() const { return m_text; }
    xxTreeListColumnInfo& SetText(const wxString& text) { m_text = text; return *this; }
    int GetWidth() const { return m_width; }
    xxTreeListColumnInfo& SetWidth(int width) { m_width = width; return *this; }
    int GetAlignment() const { return m_alignment; }
    xxTreeListColumnInfo& SetAlignment(int alignment) { m_alignment = alignment; return *this; }
    int GetImage() const { return m_image; }
    xxTreeListColumnInfo& SetImage(int image) { m_image = image; return *this; }
    int GetSelectedImage() const { return m_selectedImage; }
    xxTreeListColumnInfo& SetSelectedImage(int image) { m_selectedImage = image; return *this; }
    bool IsShown() const { return m_shown; }
    xxTreeListColumnInfo& SetShown(bool shown) { m_shown = shown; return *this; }
    bool IsEditable() const { return m_editable; }
    xxTreeListColumnInfo& SetEditable(bool editable) { m_editable = editable; return *this; }

    // The record every query with an index outside the columns answers from.
    static const xxTreeListColumnInfo& Default();

private:
    wxString m_text;
    int m_width;
    int m_alignment;
    int m_image;
    int m_selectedImage;
    bool m_shown;
    bool m_editable;
};
