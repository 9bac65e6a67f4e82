/*
 * Builds, once, the list of every control bound to a bit group of the pager table and answers
 * lookups in it. build() lists the option controls tab by tab, appends the sixteen source-prompt
 * enables and the lone "Group" switch, then puts the 80 capcode row controls from add_capcode_rows
 * in front, so the list starts with the row grid. bound_controls() keeps the result in a
 * function-local static, and find_bound and the per-control methods read from that one copy.
 */
#include "bound_fields.h"

#include <cstdio>
#include <stdexcept>

namespace meridia {

namespace {

using Items = std::vector<std::string_view>;

// Formats the text that parse_field_tag reads: the address in hex after "&H", then bit, length and
// kind in decimal. Address 0x72, bit 2, length 1 and kind "chk" give "&H72,2,1,chk". The %.*s form
// prints the string_view without needing a terminator. snprintf cuts text to the 48-byte buffer
// rather than writing past it.
std::string tag_text(int address, int bit, int length, std::string_view kind)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "&H%X,%d,%d,%.*s", address, bit, length, int(kind.size()), kind.data());
    return buf;
}

// One row per capcode slot: slots 0-7 sit in the "lo" byte at bit k,
// slots 8-15 in the "hi" byte at bit k - 8.
void add_capcode_rows(std::vector<BoundControl>& out)
{
    // One entry per column of the capcode grid: the control array, the index of slot 0 in it, the
    // lo and hi byte addresses, the tag kind, and the caption and tooltip shared by the column's
    // sixteen rows.
    struct RowField {
        std::string_view array;
        int base;
        int lo, hi;
        std::string_view kind;
        std::string_view caption;
        std::string_view tooltip;
    };
    // Each column uses indices base to base + 15, so "En" is chkCtl 10-25 and "Pri" is chkCtl
    // 50-65, matching en_index and pri_index. The lo and hi addresses are the ones capcode_bit
    // uses for the same options.
    static const RowField row_fields[] = {
        {"chkCtl", 10, 0x73, 0x72, "chk", "En", "Enable or disable the Capcode( address )"},
        {"cboCtl", 7, 0x38, 0x37, "cbo", "", ""},
        {"chkCtl", 50, 0x34, 0x35, "chkN", "Pri", "Priority Alert Control"},
        {"chkCtl", 70, 0x3BD, 0x3BE, "chk", "Manual", "Enable or disable the Capcode at manual programming"},
        {"chkCtl", 110, 0x759, 0x758, "chk", "Fil", "Filter Word Control"},
    };
    for (const auto& f : row_fields) {
        for (int k = 0; k < 16; ++k) {
            // Slot 11 of "En" lands on address 0x72 at bit 3 (11 % 8), giving the tag
            // "&H72,3,1,chk".
            const int addr = k < 8 ? f.lo : f.hi;
            Items items;
            // Only the message-type column carries fixed list entries; the check box columns leave
            // items empty.
            if (f.array == "cboCtl")
                items = {"Personal", "Mail drop", "Group"};
            // Row controls go on the Codes tab with an empty group, which marks them as laid out
            // by the capcode editor rather than placed in a frame.
            out.push_back({f.array, f.base + k, tag_text(addr, k % 8, 1, f.kind), std::string(f.caption), Tab::Codes,
                           "", items, f.tooltip});
        }
    }
}

std::vector<BoundControl> build()
{
    // The entries are positional aggregates in BoundControl's field order. A trailing "{}, {},
    // true" skips items and tooltip to set hidden_in_family.
    std::vector<BoundControl> v = {
        // Freq. & Codes
        {"chkCtl", 3, "&H36,0,1,chkN", "Frequency Modification", Tab::Codes, "Frequency"},
        {"chkCtl", 68, "&H757,7,1,chkN", "Filter to Maildrop", Tab::Codes, "Filter"},
        {"chkCtl", 69, "&H757,6,1,chkN", "Filter Match As Priority", Tab::Codes, "Filter"},
        {"chkCtl", 86, "&H757,5,1,chkN", "Filter For Each Capcode", Tab::Codes, "Filter"},
        {"chkCtl", 49, "&H72D,0,1,chkN", "Filter Match Modification", Tab::Codes, "Filter"},

        // Alerts & Status: alerts
        {"cboCtl", 1, "&H39,0,2,cbo", "Read Time Out", Tab::Status, "Alert", {"8 sec", "14 sec", "20 sec", "30 sec"}},
        // No alert volume setting, no volume-off switch, no vibration in the charger.
        {"cboCtl", 4, "&H76D,0,8,cbo", "Alert Volume Level(5=Max)", Tab::Status, "Alert", {}, {}, true},
        {"cboRDC", -1, "&H3C,6,2,cbo", "Reminder Duration Control", Tab::Status, "Alert",
         {"Disable", "30 seconds", "1 minute", "2 minutes", "10 minutes", "60 minutes"}},
        {"chkCtl", 90, "&H757,0,1,chk", "Alert Volume and Length Off", Tab::Status, "Alert", {}, {}, true},
        {"chkCtl", 40, "&H715,2,1,chkN", "Vibrate && Alert At Priority", Tab::Status, "Alert"},
        {"chkCtl", 41, "&H596,6,1,chkN", "Vibration Like Beep", Tab::Status, "Alert"},
        {"chkCtl", 44, "&H715,7,1,chkN", "Vibrate Off In Charger", Tab::Status, "Alert", {}, {}, true},
        {"chkCtl", 48, "&H72D,3,1,chkN", "Alert Length Modification", Tab::Status, "Alert"},
        {"chkCtl", 67, "&H72D,2,1,chkN", "Reminder Modification", Tab::Status, "Alert"},
        {"chkCtl", 89, "&H7D5,7,1,chkN", "Repeat Out-of Range Alert", Tab::Status, "Alert"},
        {"chkCtl", 6, "&H39,6,1,chk", "Lowcell Alert Control", Tab::Status, "Alert"},

        // Alerts & Status: display and keys
        {"cboCtl", 0, "&H3B,4,1,cbo", "Paging Display", Tab::Status, "Display", {"Page Count", "Direct"}},
        {"cboCtl", 6, "&H3B,3,1,cbo", "Date Display", Tab::Status, "Display", {"dd-mm-yy", "mm-dd-yy"}},
        {"chkCtl", 39, "&H595,3,1,chkN", "24H o'clock", Tab::Status, "Display"},
        {"chkCtl", 0, "&H32,2,1,chkN", "Time Auto Update", Tab::Status, "Display"},
        {"cboCtl", 5, "&H3D,2,1,cbo", "Character Set", Tab::Status, "Display", {"Standard", "OEC(china)"}},
        {"chkCtl", 34, "&H39,3,1,chkN", "Duplicate Msg Enable", Tab::Status, "Display"},
        {"chkCtl", 2, "&H39,4,1,chkN", "Counter Out Enable", Tab::Status, "Display"},
        {"chkCtl", 88, "&H757,2,1,chkN", "KeyLock Enable", Tab::Status, "Display"},
        {"chkCtl", 37, "&H36,7,1,chkN", "Push Key Lamp On Enable", Tab::Status, "Display"},
        // Shown only with "Direct" paging and the key lamp: last, so hiding leaves no gap.
        {"chkCtl", 26, "&H32,3,1,chkN", "Direct Show Until Press Key", Tab::Status, "Display"},
        {"chkCtl", 8, "&H36,6,1,chkN", "Direct Show Lamp On", Tab::Status, "Display"},
        {"chkCtl", 36, "&H595,4,1,chkN", "RD Key Switch Alert", Tab::Status, "Display"},
        {"chkCtl", 38, "&H32,1,1,chkN", "RD Key Delete Enable", Tab::Status, "Display"},

        // Alerts & Status: pager features and the pager's own menu switches
        {"chkCtl", 1, "&H3D,0,1,chk", "Discard Error Message", Tab::Status, "Features"},
        {"chkCtl", 5, "&H3D,6,1,chk", "Air Program Enable", Tab::Status, "Features"},
        {"chkCtl", 7, "&H3D,3,1,chk", "Out-of Service", Tab::Status, "Features"},
        {"chkCtl", 9, "&H3D,4,1,chkN", "Manual Write Enable", Tab::Status, "Features"},
        {"chkCtl", 28, "&H36,1,1,chk", "Password Required", Tab::Status, "Password"},
        {"chkCtl", 27, "&H36,2,1,chk", "Password Modification", Tab::Status, "Password"},
        {"chkCtl", 42, "&H596,5,1,chkN", "Cap. Priority Modification", Tab::Status, "Features"},
        {"chkCtl", 4, "&H33,0,1,chkN", "Silent off Alert Disable", Tab::Status, "Features"},
        {"chkCtl", 29, "&H35C,0,8,chkN", "History Off", Tab::Status, "Features"},
        {"chkCtl", 30, "&H35B,0,8,chkN", "Move To Memo Off", Tab::Status, "Features"},
        {"chkCtl", 31, "&H35A,0,8,chkN", "Delete All Off", Tab::Status, "Features"},
        {"chkCtl", 32, "&H359,0,8,chkN", "Delete Off", Tab::Status, "Features"},
        {"chkCtl", 33, "&H358,0,8,chkN", "Lock/Unlock Off", Tab::Status, "Features"},

        // Prompts Edit: the power-up frame
        {"cbologo", -1, "&H3F,0,4,Lng", "Logo Font", Tab::Prompts, "Power Up", {"Large Font", "Small Font"}},

        // Source Prompts
        {"cboCtl", 2, "&H32,4,2,cbo", "Prompt Control", Tab::Source, "Control"},
        {"chkCtl", 43, "&H596,3,1,chkN", "Multiple Source Prompt", Tab::Source, "Control"},
        {"chkCtl", 46, "&H72D,5,1,chkN", "Manual Write", Tab::Source, "Control"},

        // Music & Tone
        {"chkCtl", 35, "&H33,5,1,chkN", "User's Capcode Music Type", Tab::Music, "Options"},
        {"chkCtl", 66, "&H596,2,1,chkN", "Multiple Tone", Tab::Music, "Options"},
        {"chkCtl", 87, "&H595,7,1,chkN", "Reminder Select Tone", Tab::Music, "Options"},
        {"chkCtl", 45, "&H36,3,1,chkN", "Always Vibrate", Tab::Music, "Options"},
        {"chkCtl", 47, "&H72D,4,1,chkN", "Manual Write", Tab::Music, "Options"},
        {"cboCtl", 3, "&H3D,5,1,cbo", "Music Style", Tab::Music, "Options", {"Taiwan Music", "World Wild Music "}},
    };

    // Source prompt enables: a whole byte per capcode, then "Group" on 0x32 bit 0.
    for (int k = 0; k < 16; ++k)
        v.push_back({"chkSource", 33 + k, tag_text(0x554 + k, 0, 8, "chkSource"), "Capcode #" + std::to_string(k + 1),
                     Tab::Source, "Source Prompts", {}, "Enable or disable the 1st Capcode( address )"});
    // "Group" takes index 49, right after the per-capcode enables at chkSource 33-48. It sits on a
    // single bit of 0x32 rather than a whole byte.
    v.push_back({"chkSource", 49, "&H32,0,1,chkN", "Group", Tab::Source, "Source Prompts"});

    std::vector<BoundControl> rows;
    add_capcode_rows(rows);
    // Inserting at the front rather than appending puts the capcode grid first in bound_controls()
    // order.
    v.insert(v.begin(), rows.begin(), rows.end());
    return v;
}

} // namespace

// A lone control (index -1) keeps its bare array name, e.g. "cboRDC"; an array member at index 5
// becomes "chkCtl_5".
std::string BoundControl::object_name() const
{
    return index < 0 ? std::string(array) : std::string(array) + "_" + std::to_string(index);
}

FieldTag BoundControl::field() const
{
    // The tag is parsed again on each call. One that does not parse throws logic_error, because
    // every declared entry must be a binding.
    const auto t = parse_field_tag(tag);
    if (!t)
        throw std::logic_error("declared tag is not a binding: " + tag);
    return *t;
}

std::span<const BoundControl> bound_controls()
{
    // Built on the first call and kept for the rest of the program, so the returned span stays
    // valid; the language makes this static initialisation thread-safe.
    static const std::vector<BoundControl> all = build();
    return all;
}

const BoundControl* find_bound(std::string_view array, int index)
{
    // Linear search in control order that returns the first entry whose array and index both
    // match, or nullptr. With the default index -1, find_bound("cboRDC") finds the lone list.
    for (const auto& c : bound_controls())
        if (c.array == array && c.index == index)
            return &c;
    return nullptr;
}

} // namespace meridia
