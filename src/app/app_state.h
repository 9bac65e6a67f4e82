#pragma once
#include "table/pager_table.h"

#include <QString>
#include <QStringList>

namespace meridia {

// How the program was started.
struct AppOptions {
    QString app_path;          // folder of "default.tbl"; the program's own folder unless a test says otherwise
    QStringList ports;         // --port PATH, added to the device map
    bool simulate = false;     // --simulate: a virtual board is attached
    bool pager_guard = false;  // --pager-guard
    bool password_check = false; // --password-check
    QStringList parports;      // --parport DEVICE: the devices of 0x378, 0x278, 0x3BC in order (LPT build)
    int bit_delay_us = 0;      // --bit-delay US: the cable's bit delay; 0 keeps the link's default
    QString ledger;            // --ledger L: the ledger the window records its transfers in
};

// Everything the window knows besides its controls: the table is the one
// state, the rest are the flags its commands hand each other.
struct AppState {
    PagerTable table;
    QString link_mode = QStringLiteral(MERIDIA_LINK_MODE);
    QString app_path;
    QString table_file;
    bool use_current_file = false;
    bool field_error = false;     // a field failed validation: the next transfer command does nothing
    bool capcode_invalid = false;
    int transfer_op = 0;          // 0 read, 1 write, 2 verify
    int list_offset = 0;          // "Prompt Control" list shift
    bool batch_mode = false;      // "1st Capcode Auto Increase"
    int contrast_baseline = 0;
    bool contrast_changed = false;
};

// The fixed texts of this build.
inline constexpr auto app_version = " V9.1 SW V6.0";
QString app_title();       // the first six characters of the version text
QString start_caption(const QString& link_mode);

} // namespace meridia
