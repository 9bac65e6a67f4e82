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
    : PagerTransfers(table, messages), link_(link), pager_(link), options_(options)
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

// A cable not found at start-up is looked for again; the search tells the
// user itself when it finds none.
Outcome LptTransfers::cable_step() { return link_.ensure_connected() ? Outcome::succeeded() : Outcome::failed(); }

// The cable's pager tools look at the model name only, not the version,
// and a read does not ask about an empty pager: its bytes are no model.
Outcome LptTransfers::guard_identity(bool for_write)
{
    std::vector<uint8_t> bytes;
    if (Outcome read = read_pager_bytes(pager_, model_text_address, model_text_address + 5, bytes); !read.ok())
        return read;
    if (for_write && !std::all_of(bytes.begin(), bytes.end(), printable)) {
        if (messages_.ask_yes_no(QStringLiteral("The program data is empty ! \r\nAre you sure overwrite it?"),
                                 Messages::Icon::Warning))
            return Outcome::succeeded();
        return Outcome::declined();
    }
    QString name;
    for (int i = 0; i < 5; ++i)
        name += QChar(bytes[static_cast<std::size_t>(i)]);
    if (name == expected_model)
        return Outcome::succeeded();
    return Outcome::failed(QStringLiteral("This pager is not ") + expected_model + QStringLiteral(" !"));
}

// Unlike the board's write, the cable's does not take the pager's version
// record: the table goes out as it stands, record included. Without the
// guard nothing is read first, so a pager that answers nothing meets
// "Write error!" at the first page.
Outcome LptTransfers::write_table(int strt, int stp)
{
    const Reach r = reach(strt, stp);
    progress(r.end - 16, r.start, ProgressSink::Colour::Highlight, QStringLiteral("Writing Now......."));
    if (Outcome cable = cable_step(); !cable.ok())
        return cable;
    if (options_.pager_guard) {
        if (Outcome identity = guard_identity(true); !identity.ok())
            return identity;
    }
    if (Outcome password = password_step(pager_, messages_, options_); !password.ok())
        return password;
    if (Outcome prepared = prepare_as_written(); !prepared.ok())
        return prepared;
    // A write the device stops taking ends with "Write error!" but does not
    // fail the transfer: the verify that follows shows what the pager holds.
    const Outcome written = pager_.write_range(table_, r.start, r.end);
    if (written.ok() || written.kind == Outcome::Kind::Interrupted)
        return written;
    return Outcome::left_to_verify(written.message);
}

// The table as the cable's write leaves it in the pager: the pager's own
// contrast under the guard, then sealed (the table's version record stays).
Outcome LptTransfers::prepare_as_written()
{
    if (options_.pager_guard) {
        if (Outcome contrast = take_pager_contrast(pager_, table_, *this); !contrast.ok())
            return contrast;
    }
    seal_table(table_);
    return Outcome::succeeded();
}

Outcome LptTransfers::verify_written_table(int strt, int stp)
{
    const Reach r = reach(strt, stp);
    progress(r.end - 16, r.start, ProgressSink::Colour::Purple, QStringLiteral("Verifying Now....."));
    if (Outcome cable = cable_step(); !cable.ok())
        return cable;
    if (Outcome password = password_step(pager_, messages_, options_); !password.ok())
        return password;
    if (Outcome prepared = prepare_as_written(); !prepared.ok())
        return prepared;
    return verify_table(strt, stp, 1);
}

Outcome LptTransfers::read_table(int strt, int stp, std::vector<uint8_t>& bytes)
{
    const Reach r = reach(strt, stp);
    if (Outcome cable = cable_step(); !cable.ok())
        return cable;
    if (Outcome password = password_step(pager_, messages_, options_); !password.ok())
        return password;
    if (options_.pager_guard) {
        if (Outcome identity = guard_identity(false); !identity.ok())
            return identity;
    }
    progress(r.end - 32, r.start, ProgressSink::Colour::Purple, QStringLiteral("Reading Now......."));
    // Only the whole EEPROM can replace the editors' table.
    if (r.start != 0 || r.end != eeprom_last)
        return Outcome::failed();
    // Two passes share the progress bar, half each.
    const int count = r.end - r.start + 1;
    std::vector<uint8_t> first, second;
    Outcome read = pager_.read_pages(r.start, r.end, first, [&](int i) { return r.start + (i - r.start) / 2; });
    if (read.ok())
        read = pager_.read_pages(r.start, r.end, second, [&](int i) { return r.start + (count + i - r.start) / 2; });
    if (!read.ok())
        return read;
    link_.lpt_idle();
    // In place of the checksum the cable cannot reach: the same bytes twice
    // (a loose cable or a marginal cell does not read the same), and a
    // model text that says this memory holds a table of ours (an erased or
    // foreign memory reads the same twice as well).
    if (first != second)
        return Outcome::failed(read_error);
    std::array<uint8_t, 12> model{};
    std::copy_n(first.begin() + model_text_address, model.size(), model.begin());
    const PagerIdentity finding = check_identity(model).finding;
    if (finding == PagerIdentity::Empty)
        return Outcome::failed(QStringLiteral("The program data is empty ! "));
    if (finding == PagerIdentity::ModelMismatch)
        return Outcome::failed(QStringLiteral("This pager is not ") + expected_model + QStringLiteral(" !"));
    first.resize(eeprom_size);
    bytes = std::move(first);
    return Outcome::succeeded(QStringLiteral("Read success!"));
}

Outcome LptTransfers::verify_table(int strt, int stp, int transfer_op)
{
    const Reach r = reach(strt, stp);
    progress(r.end - 16, r.start, ProgressSink::Colour::Purple, QStringLiteral("Verifying Now....."));
    if (Outcome cable = cable_step(); !cable.ok())
        return cable;
    if (transfer_op == 2) {
        if (Outcome password = password_step(pager_, messages_, options_); !password.ok())
            return password;
    }
    return pager_.compare_range(table_, r.start, r.end);
}

Outcome LptTransfers::firmware()
{
    if (Outcome cable = cable_step(); !cable.ok())
        return cable;
    return firmware_step(pager_);
}

} // namespace meridia
