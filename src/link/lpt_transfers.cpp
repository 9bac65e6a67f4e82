#include "lpt_transfers.h"
#include "table/factory.h"
#include "transfer_steps.h"

#include <algorithm>
#include <array>

namespace meridia {

namespace {

const QString expected_model = QString::fromLatin1(model_text.data(), 5);
const QString read_error = QStringLiteral("Read error!");

bool printable(uint8_t b) { return b >= 0x20 && b <= 0x7F; }

// The part of a table range the EEPROM has cells for.
struct Reach {
    int start, end;
};
Reach reach(int strt, int stp) { return {std::max(strt, 0), std::min(stp, eeprom_last)}; }

} // namespace

LptTransfers::LptTransfers(LptLink& link, PagerTable& table, Messages& messages, TransferOptions options)
    : link_(link), pager_(link), table_(table), messages_(messages), options_(options)
{
}

void LptTransfers::set_progress(ProgressSink* sink)
{
    progress_ = sink;
    pager_.set_progress(sink);
}

void LptTransfers::progress(int maximum, int position, ProgressSink::Colour colour, const QString& status)
{
    if (progress_)
        progress_->setup(maximum, position, colour, status);
}

// The cable's pager tools look at the model name only, not the version,
// and a read does not ask about an empty pager: its bytes are no model.
bool LptTransfers::guard_identity(bool for_write)
{
    const auto bytes = read_pager_bytes(pager_, model_text_address, model_text_address + 5);
    if (!bytes) {
        transfer_failed = true;
        return false;
    }
    if (for_write && !std::all_of(bytes->begin(), bytes->end(), printable)) {
        if (messages_.ask_yes_no(QStringLiteral("The program data is empty ! \r\nAre you sure overwrite it?"),
                                 Messages::Icon::Warning))
            return true;
        transfer_failed = true;
        return false;
    }
    QString name;
    for (int i = 0; i < 5; ++i)
        name += QChar((*bytes)[static_cast<std::size_t>(i)]);
    if (name == expected_model)
        return true;
    messages_.info(QStringLiteral("This pager is not ") + expected_model + QStringLiteral(" !"));
    transfer_failed = true;
    return false;
}

void LptTransfers::tbl_writeall(int strt, int stp)
{
    const Reach r = reach(strt, stp);
    progress(r.end - 16, r.start, ProgressSink::Colour::Highlight, QStringLiteral("Writing Now......."));
    if (!link_.ensure_connected()) {
        transfer_failed = true;
        return;
    }
    if (options_.pager_guard) {
        transfer_failed = false;
        if (!guard_identity(true))
            return;
    }
    if (!password_step(pager_, messages_, options_, *this))
        return;
    if (options_.pager_guard && !take_pager_contrast(pager_, table_, *this))
        return;
    if (!take_version_record(pager_, table_, *this))
        return;
    seal_table(table_);
    transfer_failed = false;
    // A write the device stops taking ends with "Write error!" but does not
    // fail the transfer: the verify that follows shows what the pager holds.
    pager_.write_range(table_, r.start, r.end);
}

void LptTransfers::tbl_readall(int strt, int stp)
{
    const Reach r = reach(strt, stp);
    if (!link_.ensure_connected()) {
        transfer_failed = true;
        return;
    }
    if (!password_step(pager_, messages_, options_, *this))
        return;
    if (options_.pager_guard) {
        transfer_failed = false;
        if (!guard_identity(false))
            return;
    }
    progress(r.end - 32, r.start, ProgressSink::Colour::Purple, QStringLiteral("Reading Now......."));
    transfer_failed = false;
    // Only the whole EEPROM can replace the editors' table.
    if (r.start != 0 || r.end != eeprom_last) {
        transfer_failed = true;
        return;
    }
    // Two passes share the progress bar, half each.
    const int count = r.end - r.start + 1;
    std::vector<uint8_t> first, second;
    if (!pager_.read_pages(r.start, r.end, first, [&](int i) { return r.start + (i - r.start) / 2; }) ||
        !pager_.read_pages(r.start, r.end, second, [&](int i) { return r.start + (count + i - r.start) / 2; })) {
        transfer_failed = true;
        return;
    }
    link_.lpt_idle();
    // In place of the checksum the cable cannot reach: the same bytes twice
    // (a loose cable or a marginal cell does not read the same), and a
    // model text that says this memory holds a table of ours (an erased or
    // foreign memory reads the same twice as well).
    if (first != second) {
        messages_.info(read_error);
        transfer_failed = true;
        return;
    }
    std::array<uint8_t, 12> model{};
    std::copy_n(first.begin() + model_text_address, model.size(), model.begin());
    const PagerIdentity finding = check_identity(model).finding;
    if (finding == PagerIdentity::Empty || finding == PagerIdentity::ModelMismatch) {
        messages_.info(finding == PagerIdentity::Empty
                           ? QStringLiteral("The program data is empty ! ")
                           : QStringLiteral("This pager is not ") + expected_model + QStringLiteral(" !"));
        transfer_failed = true;
        return;
    }
    messages_.info(QStringLiteral("Read success!"));
    std::copy_n(first.begin(), eeprom_size, table_.bytes().begin());
    if (table_replaced)
        table_replaced();
}

void LptTransfers::verify(int strt, int stp, int transfer_op)
{
    const Reach r = reach(strt, stp);
    progress(r.end - 16, r.start, ProgressSink::Colour::Purple, QStringLiteral("Verifying Now....."));
    if (!link_.ensure_connected()) {
        transfer_failed = true;
        return;
    }
    if (transfer_op == 2 && !password_step(pager_, messages_, options_, *this))
        return;
    transfer_failed = false;
    switch (pager_.compare_range(table_, r.start, r.end)) {
    case LptPagerLink::Compare::Equal:
        messages_.info(QStringLiteral("Verify Success!"));
        break;
    case LptPagerLink::Compare::Differs:
        messages_.info(QStringLiteral("Verify Error!"));
        transfer_failed = true;
        break;
    case LptPagerLink::Compare::ReadFailed:
        transfer_failed = true;
        break;
    }
}

void LptTransfers::check_firmware()
{
    if (!link_.ensure_connected()) {
        transfer_failed = true;
        return;
    }
    show_firmware(pager_, messages_, *this);
}

} // namespace meridia
