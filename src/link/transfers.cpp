/*
 * Implements the whole-table operations of PagerTransfers over a PagerLink. A write runs in this
 * order: the identity check (when guarded), the password, prepare_as_written, and then the link's
 * write. A read asks for the password, checks identity, reads the range, and accepts only a whole
 * table whose stored checksum matches. Verification compares pager bytes with table_ and records
 * what it read in verified_from and verified_bytes. The checksum, identity and firmware-record
 * helpers are free functions, so the shared steps can use them too.
 */
#include "transfers.h"
#include "table/factory.h"
#include "transfer_steps.h"

namespace meridia {

namespace {

// Versions are compared as major * 100 + minor, so this is version 5.15. version_limit_text prints
// it as "5.15".
constexpr int min_firmware = 515;
const QString expected_model = QString::fromLatin1(model_text.data(), 5);

bool printable(uint8_t b) { return b >= 0x20 && b <= 0x7F; }

QString version_limit_text() { return QString::number(min_firmware / 100.0, 'f', 2); }

} // namespace

// Sums the bytes from checksum_first to checksum_last inclusive and keeps the low 16 bits. Those
// 580 bytes can add up to 147900, so the sum can wrap.
uint16_t table_checksum(const uint8_t* bytes)
{
    uint32_t sum = 0;
    for (int a = checksum_first; a <= checksum_last; ++a)
        sum += bytes[a];
    return static_cast<uint16_t>(sum & 0xFFFF);
}

uint16_t table_checksum(const PagerTable& t) { return table_checksum(t.bytes().data()); }

IdentityCheck check_identity(const std::array<uint8_t, 12>& bytes)
{
    // A single non-printable byte anywhere makes the whole text count as empty, and no text is
    // kept.
    IdentityCheck r;
    for (uint8_t b : bytes)
        if (!printable(b)) {
            r.finding = PagerIdentity::Empty;
            return r;
        }
    for (uint8_t b : bytes)
        r.text += QChar(b);
    if (r.text.left(5) != expected_model) {
        r.finding = PagerIdentity::ModelMismatch;
        return r;
    }
    // Reads two ASCII digits as a number, or -1. The major version is at positions 7–8 and the
    // minor at 10–11. Example: "05" and "14" give 514, which is below 515, so the result is
    // VersionTooOld.
    auto digits = [&](int at) {
        const QChar a = r.text[at], b = r.text[at + 1];
        return a.isDigit() && b.isDigit() && a.unicode() < 128 && b.unicode() < 128
                   ? (a.unicode() - '0') * 10 + (b.unicode() - '0')
                   : -1;
    };
    const int major = digits(7), minor = digits(10);
    if (major < 0 || minor < 0)
        r.finding = PagerIdentity::VersionUnreadable;
    else if (major * 100 + minor < min_firmware)
        r.finding = PagerIdentity::VersionTooOld;
    return r;
}

QString firmware_message(const std::array<uint8_t, 4>& record)
{
    const uint8_t v = record[0];
    // A record whose check bytes do not match v XOR 0xAA, 0x55 and 0x17 is reported as old, with
    // no number.
    if (record[1] != (v ^ 0xAA) || record[2] != (v ^ 0x55) || record[3] != (v ^ 0x17))
        return QStringLiteral("The version is old version !");
    // ".0" pattern: no leading zero below 1 (".5"), one decimal.
    QString number = QString::number(v / 10.0, 'f', 1);
    // Example: v = 5 gives "0.5", then ".5". v = 12 gives "1.2".
    if (number.startsWith(QLatin1String("0.")))
        number.remove(0, 1);
    return QStringLiteral("The version is ") + number;
}

Transfers::Transfers(PagerLink& link, PagerTable& table, Messages& messages, TransferOptions options)
    : PagerTransfers(table, messages), link_(link), options_(options)
{
}

// The same sink also goes to the link, which moves the position block by block while this object
// sets up the bar.
void Transfers::set_progress(ProgressSink* sink)
{
    progress_ = sink;
    link_.set_progress(sink);
}

void Transfers::progress(int maximum, int position, ProgressSink::Colour colour, const QString& status)
{
    if (progress_)
        progress_->setup(maximum, position, colour, status);
}

// Reads the pager's model text and reacts to what it says: a read refuses
// every finding; a write asks whether to overwrite, except a foreign model.
Outcome Transfers::identity_step(bool for_write)
{
    std::vector<uint8_t> bytes;
    const Outcome read = read_pager_bytes(link_, model_text_address, model_text_address + 11, bytes);
    if (!read.ok())
        return read;
    std::array<uint8_t, 12> model{};
    std::copy(bytes.begin(), bytes.end(), model.begin());
    const IdentityCheck id = check_identity(model);

    QString text;
    switch (id.finding) {
    case PagerIdentity::Ok:
        return Outcome::succeeded();
    // Empty, VersionUnreadable and VersionTooOld fall through to a prompt on a write and to a
    // failure on a read. A model mismatch fails at once, even on a write.
    case PagerIdentity::Empty:
        text = QStringLiteral("The program data is empty ! ");
        break;
    case PagerIdentity::ModelMismatch:
        return Outcome::failed(QStringLiteral("This pager is not ") + expected_model + QStringLiteral(" !"));
    case PagerIdentity::VersionUnreadable:
        text = QStringLiteral("The programmed version is error !");
        break;
    case PagerIdentity::VersionTooOld:
        text = QStringLiteral("The programmed version can not be less than ") + version_limit_text() +
               QStringLiteral(" ! It is version ") + id.text.mid(7) + QStringLiteral(" !");
        break;
    }
    if (!for_write)
        return Outcome::failed(text);
    if (messages_.ask_yes_no(text + QStringLiteral("\r\nAre you sure overwrite it?"), Messages::Icon::Warning))
        return Outcome::succeeded();
    // Saying no to the prompt ends the transfer as declined rather than failed.
    return Outcome::declined();
}

Outcome Transfers::password_step() { return meridia::password_step(link_, messages_, options_); }

Outcome Transfers::write_table(int strt, int stp)
{
    progress(stp - 16, strt, ProgressSink::Colour::Highlight, QStringLiteral("Writing Now......."));
    if (options_.pager_guard) {
        if (Outcome identity = identity_step(true); !identity.ok())
            return identity;
    }
    // The password is asked for even without the guard, but password_step returns succeeded unless
    // both options are on.
    if (Outcome password = password_step(); !password.ok())
        return password;
    if (Outcome prepared = prepare_as_written(); !prepared.ok())
        return prepared;
    return link_.write_range(table_, strt, stp);
}

// The table as a write leaves it in the pager: under the guard the pager's
// contrast, then the pager's own version record before the checksum is
// formed, and the update flag after it.
Outcome Transfers::prepare_as_written()
{
    if (options_.pager_guard) {
        if (Outcome contrast = take_pager_contrast(link_, table_, *this); !contrast.ok())
            return contrast;
    }
    if (Outcome record = take_version_record(link_, table_); !record.ok())
        return record;
    seal_table(table_);
    return Outcome::succeeded();
}

Outcome Transfers::read_table(int strt, int stp, std::vector<uint8_t>& bytes)
{
    // Unlike a write, a read asks for the password before the identity check.
    if (Outcome password = password_step(); !password.ok())
        return password;
    progress(stp - 32, strt, ProgressSink::Colour::Purple, QStringLiteral("Reading Now......."));
    if (Outcome identity = identity_step(false); !identity.ok())
        return identity;
    if (Outcome read = link_.read_range(strt, stp); !read.ok())
        return read;
    const std::vector<uint8_t>& buf = link_.read_buf();
    // Only a whole table can replace the editors' table.
    if (strt != 0 || stp != PagerTable::last_index || static_cast<int>(buf.size()) < PagerTable::size)
        return Outcome::failed();
    // If either checksum byte differs, the function returns before `bytes` is touched, so the
    // caller's table is kept.
    const uint16_t sum = table_checksum(buf.data());
    // The table stays as it was; the read is not a success.
    if ((sum & 0xFF) != buf[checksum_low] || (sum >> 8) != buf[checksum_high])
        return Outcome::failed(QStringLiteral("CheckSum Error!"));
    bytes.assign(buf.begin(), buf.begin() + PagerTable::size);
    return Outcome::succeeded(QStringLiteral("Read success!"));
}

Outcome Transfers::verify_written_table(int strt, int stp)
{
    if (Outcome password = password_step(); !password.ok())
        return password;
    // The table is brought into the state a write leaves in the pager, with the pager's contrast,
    // version record, checksum and flag. Without that, the bytes compared would differ from the
    // pager's in those places.
    if (Outcome prepared = prepare_as_written(); !prepared.ok())
        return prepared;
    return verify_table(strt, stp, 1);
}

Outcome Transfers::verify_table(int strt, int stp, int transfer_op)
{
    progress(stp - 16, strt, ProgressSink::Colour::Purple, QStringLiteral("Verifying Now....."));
    // Only a stand-alone verify asks for the password here; verify_written_table asks before
    // preparing.
    if (transfer_op == 2) {
        if (Outcome password = password_step(); !password.ok())
            return password;
    }
    // Cleared first, so a failed read leaves no stale bytes. After a good read they are kept even
    // when the comparison fails, so the bytes that differ can be found.
    verified_bytes.clear();
    std::vector<uint8_t> bytes;
    if (Outcome read = read_pager_bytes(link_, strt, stp, bytes); !read.ok())
        return read;
    verified_from = strt;
    verified_bytes = bytes;
    for (int a = strt; a <= stp; ++a) {
        if (table_.at(a) != bytes[static_cast<std::size_t>(a - strt)])
            return Outcome::failed(QStringLiteral("Verify Error!"));
    }
    return Outcome::succeeded(QStringLiteral("Verify Success!"));
}

Outcome Transfers::firmware() { return firmware_step(link_); }

} // namespace meridia
