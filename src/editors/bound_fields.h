#pragma once
#include "table/field_tag.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace meridia {

// The five tabs of the main window, in the order of their buttons.
enum class Tab { Codes, Status, Prompts, Source, Music };

enum class ControlType { Check, List };

// One control bound to a bit group of the table. The window builds its
// controls from this list and the table-to-controls load walks it, so a plain
// option is one line here and nothing else.
struct BoundControl {
    std::string_view array;   // control array: "chkCtl", "cboCtl", "chkSource", "cboRDC", "cbologo"
    int index;                // index in the array, -1 for a lone control
    std::string tag;          // FieldTag text, e.g. "&H758,7,1,chk"
    std::string caption; // check box caption, or the label beside a list ("" for none)
    Tab tab;
    std::string_view group;   // frame the control sits in on its tab ("" for rows laid out by their editor)
    std::vector<std::string_view> items = {}; // fixed list entries (empty: filled at run time)
    std::string_view tooltip = {};
    // This pager family has no such setting: the window hides the control
    // (and its caption) and the table document leaves it out.
    bool hidden_in_family = false;

    ControlType type() const { return array.starts_with("chk") ? ControlType::Check : ControlType::List; }
    // The widget's object name: array and index joined by "_" (or the bare name).
    std::string object_name() const;
    FieldTag field() const; // the parsed tag; every declared tag is a binding
};

// Every bound control of the main window, in the window's control order.
std::span<const BoundControl> bound_controls();

const BoundControl* find_bound(std::string_view array, int index = -1);

// Capcode slot k's per-row options.
inline int en_index(int k) { return 10 + k; }
inline int type_index(int k) { return 7 + k; }
inline int pri_index(int k) { return 50 + k; }
inline int manual_index(int k) { return 70 + k; }
inline int fil_index(int k) { return 110 + k; }

} // namespace meridia
