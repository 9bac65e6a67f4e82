#include "transfers.h"
#include "table/factory.h"
#include "transfer_steps.h"

namespace meridia {

namespace {

constexpr int min_firmware = 515;
const QString expected_model = QString::fromLatin1(model_text.data(), 5);

bool printable(uint8_t b) { return b >= 0x20 && b <= 0x7F; }

QString version_limit_text() { return QString::number(min_firmware / 100.0, 'f', 2); }

} // namespace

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
    if (record[1] != (v ^ 0xAA) || record[2] != (v ^ 0x55) || record[3] != (v ^ 0x17))
        return QStringLiteral("The version is old version !");
    // ".0" pattern: no leading zero below 1 (".5"), one decimal.
    QString number = QString::number(v / 10.0, 'f', 1);
    if (number.startsWith(QLatin1String("0.")))
        number.remove(0, 1);
    return QStringLiteral("The version is ") + number;
}

Transfers::Transfers(PagerLink& link, PagerTable& table, Messages& messages, TransferOptions options)
    : link_(link), table_(table), messages_(messages), options_(options)
{
}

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

std::optional<std::vector<uint8_t>> Transfers::read_bytes(int start, int end)
{
    return read_pager_bytes(link_, start, end);
}

// Reads the pager's model text and reacts to what it says: a read refuses
// every finding; a write asks whether to overwrite, except a foreign model.
// Returns false when the transfer ends here.
bool Transfers::identity_step(bool for_write)
{
    const auto bytes = read_bytes(model_text_address, model_text_address + 11);
    if (!bytes) {
        transfer_failed = true;
        return false;
    }
    std::array<uint8_t, 12> model{};
    std::copy(bytes->begin(), bytes->end(), model.begin());
    const IdentityCheck id = check_identity(model);

    QString text;
    switch (id.finding) {
    case PagerIdentity::Ok:
        return true;
    case PagerIdentity::Empty:
        text = QStringLiteral("The program data is empty ! ");
        break;
    case PagerIdentity::ModelMismatch:
        messages_.info(QStringLiteral("This pager is not ") + expected_model + QStringLiteral(" !"));
        transfer_failed = true;
        return false;
    case PagerIdentity::VersionUnreadable:
        text = QStringLiteral("The programmed version is error !");
        break;
    case PagerIdentity::VersionTooOld:
        text = QStringLiteral("The programmed version can not be less than ") + version_limit_text() +
               QStringLiteral(" ! It is version ") + id.text.mid(7) + QStringLiteral(" !");
        break;
    }
    if (!for_write) {
        messages_.info(text);
        transfer_failed = true;
        return false;
    }
    if (messages_.ask_yes_no(text + QStringLiteral("\r\nAre you sure overwrite it?"), Messages::Icon::Warning))
        return true;
    transfer_failed = true;
    return false;
}

bool Transfers::password_step() { return meridia::password_step(link_, messages_, options_, *this); }

void Transfers::tbl_writeall(int strt, int stp)
{
    progress(stp - 16, strt, ProgressSink::Colour::Highlight, QStringLiteral("Writing Now......."));
    if (options_.pager_guard) {
        transfer_failed = false;
        if (!identity_step(true))
            return;
    }
    if (!password_step())
        return;
    if (options_.pager_guard && !take_pager_contrast(link_, table_, *this))
        return;
    // The pager's own version record goes into the table before the
    // checksum is formed, and the update flag after it.
    if (!take_version_record(link_, table_, *this))
        return;
    seal_table(table_);
    transfer_failed = !link_.write_range(table_, strt, stp);
}

void Transfers::tbl_readall(int strt, int stp)
{
    if (!password_step())
        return;
    progress(stp - 32, strt, ProgressSink::Colour::Purple, QStringLiteral("Reading Now......."));
    transfer_failed = false;
    if (!identity_step(false))
        return;
    if (!link_.read_range(strt, stp)) {
        transfer_failed = true;
        return;
    }
    const std::vector<uint8_t>& buf = link_.read_buf();
    if (strt != 0 || stp != PagerTable::last_index || static_cast<int>(buf.size()) < PagerTable::size) {
        // Only a whole table can replace the editors' table.
        transfer_failed = true;
        return;
    }
    const uint16_t sum = table_checksum(buf.data());
    if ((sum & 0xFF) != buf[checksum_low] || (sum >> 8) != buf[checksum_high]) {
        messages_.info(QStringLiteral("CheckSum Error!"));
        // The table stays as it was; the read is not a success.
        transfer_failed = true;
        return;
    }
    messages_.info(QStringLiteral("Read success!"));
    std::copy(buf.begin(), buf.begin() + PagerTable::size, table_.bytes().begin());
    if (table_replaced)
        table_replaced();
}

void Transfers::verify(int strt, int stp, int transfer_op)
{
    progress(stp - 16, strt, ProgressSink::Colour::Purple, QStringLiteral("Verifying Now....."));
    if (transfer_op == 2 && !password_step())
        return;
    const auto bytes = read_bytes(strt, stp);
    if (!bytes) {
        transfer_failed = true;
        return;
    }
    for (int a = strt; a <= stp; ++a) {
        if (table_.at(a) != (*bytes)[a - strt]) {
            messages_.info(QStringLiteral("Verify Error!"));
            transfer_failed = true;
            return;
        }
    }
    messages_.info(QStringLiteral("Verify Success!"));
}

void Transfers::check_firmware() { show_firmware(link_, messages_, *this); }

} // namespace meridia
