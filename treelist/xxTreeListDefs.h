#pragma once
// Style bits, search modes and hit-test flags of the tree-list control that
// the toolkit does not define itself.
#include <wx/treebase.h>

// Lines between columns.
constexpr long xxTR_COLUMN_LINES = 0x1000;
// Cell texts come from xxTreeListCtrl::OnGetItemText.
constexpr long xxTR_VIRTUAL = 0x4000;

// FindItem modes: how to step from item to item, and how to compare.
constexpr int xxTL_MODE_NAV_FULLTREE = 0x0000;
constexpr int xxTL_MODE_NAV_EXPANDED = 0x0001;
constexpr int xxTL_MODE_NAV_VISIBLE = 0x0002;
constexpr int xxTL_MODE_NAV_LEVEL = 0x0004;
constexpr int xxTL_MODE_FIND_EXACT = 0x0000;
constexpr int xxTL_MODE_FIND_PARTIAL = 0x0010;
constexpr int xxTL_MODE_FIND_NOCASE = 0x0020;

// Hit-test flag: the point lies in a column other than the main column.
constexpr int xxTREE_HITTEST_ONITEMCOLUMN = 0x2000;
