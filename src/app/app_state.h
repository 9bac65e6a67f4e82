#pragma once
#include "link/link_stack.h"
#include "table/pager_table.h"

#include <QString>
#include <QStringList>

namespace meridia {

// How the program was started.
struct AppOptions {
    QString app_path;          // folder of "default.tbl"; the program's own folder unless a test says otherwise
    LinkKind link = default_link_kind(); // --link usb|lpt
    QStringList ports;         // --port PATH, added to the device map and tried first
    bool simulate = false;     // --simulate: a virtual board (or the cable's EEPROM) is attached
    bool pager_guard = false;  // --pager-guard
    bool password_check = false; // --password-check
    QStringList parports;      // --parport DEVICE: the devices of 0x378, 0x278, 0x3BC in order (cable)
    int bit_delay_us = 0;      // --bit-delay US: the cable's bit delay; 0 keeps the link's default
    QString ledger;            // --ledger L: the ledger the window records its transfers in
    QString backup_dir;        // where "Back Up Pager Before Write" keeps its copies; "" for "backups" in the data folder
};

// Everything the window knows besides its controls: the table is the one
// state, the rest are the flags its commands hand each other.
struct AppState {
    PagerTable table;
    QString link_mode = link_mode_text(default_link_kind()); // "USB" or "LPT", from the options
    QString app_path;
    QString table_file;
    bool use_current_file = false;
    bool field_error = false;     // a field failed validation: the next transfer command does nothing
    bool capcode_invalid = false;
    int transfer_op = 0;          // 0 read, 1 write, 2 verify
    int list_offset = 0;          // "Prompt Control" list shift
    bool batch_mode = false;      // "1st Capcode Auto Increase"
    bool transfer_running = false; // the window and the dialog stay until the pager is left whole (MainWindow::set_transfer_running)
    bool backup_before_write = false; // "Back Up Pager Before Write"; off at every start
    int contrast_baseline = 0;
    bool contrast_changed = false;
};

// The fixed texts of this build.
inline constexpr auto app_version = " V9.1 SW V6.0";
QString app_title();       // the first six characters of the version text
QString start_caption(const QString& link_mode);

} // namespace meridia
