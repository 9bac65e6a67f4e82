/*
 * Holds the table steps that do not depend on which link carries them. Each step reads part of the
 * pager through PagerLink::read_range and then either checks something or copies pager bytes into
 * the editors' table before a write. seal_table is the last of these, and it writes the checksum
 * and the update flag. Every step that reads returns the link's Outcome unchanged when the read
 * fails.
 */
#include "transfer_steps.h"
#include "table/factory.h"

namespace meridia {

namespace {

// A stored password equal to this text counts as "no password", exactly as one made of non-text
// bytes does.
const QString no_password = QStringLiteral("418503");

// The range 0x20 to 0x7F is inclusive, so 0x7F counts as printable.
bool printable(uint8_t b) { return b >= 0x20 && b <= 0x7F; }

} // namespace

// The link's read buffer is indexed by table address, so start..end are copied from the same
// positions. A buffer that does not reach `end` fails without a message.
Outcome read_pager_bytes(PagerLink& link, int start, int end, std::vector<uint8_t>& bytes)
{
    const Outcome read = link.read_range(start, end);
    if (!read.ok())
        return read;
    const auto& buf = link.read_buf();
    if (static_cast<int>(buf.size()) <= end)
        return Outcome::failed();
    bytes.assign(buf.begin() + start, buf.begin() + end + 1);
    return Outcome::succeeded();
}

Outcome password_step(PagerLink& link, Messages& messages, const TransferOptions& options)
{
    if (!options.pager_guard || !options.password_check)
        return Outcome::succeeded();
    std::vector<uint8_t> bytes;
    // Reads the six bytes from pager_password_address through pager_password_address + 5.
    const Outcome read = read_pager_bytes(link, pager_password_address, pager_password_address + 5, bytes);
    if (!read.ok())
        return read;
    // A pager whose password bytes are not text has never had one set.
    QString stored;
    for (uint8_t b : bytes) {
        if (!printable(b)) {
            stored = no_password;
            break;
        }
        stored += QChar(b);
    }
    if (stored == no_password)
        return Outcome::succeeded();
    // Cancelling the prompt yields an empty string. That can never equal a stored password of six
    // characters, so the step fails.
    const QString typed =
        messages.ask_password(QStringLiteral("Please input password !"), QStringLiteral("verify password"))
            .value_or(QString());
    if (typed == stored)
        return Outcome::succeeded();
    return Outcome::failed(QStringLiteral("Read Password error in the pager!"), Messages::Icon::Warning);
}

Outcome take_pager_contrast(PagerLink& link, PagerTable& table, PagerTransfers& state)
{
    std::vector<uint8_t> contrast;
    const Outcome read = read_pager_bytes(link, contrast_address, contrast_address, contrast);
    if (!read.ok())
        return read;
    // Only the low four bits come from the pager, and the table keeps its own high four. Example:
    // table 0xA3 and pager 0x57 give 0xA7, and the baseline becomes 7. If the user has changed the
    // contrast, nothing is read into the table.
    if (!state.contrast_changed) {
        const int pager_low = contrast[0] & 0x0F;
        table.set(contrast_address, static_cast<uint8_t>((table.at(contrast_address) & 0xF0) | pager_low));
        state.contrast_baseline = pager_low;
        if (state.contrast_taken)
            state.contrast_taken();
    }
    return Outcome::succeeded();
}

Outcome take_version_record(PagerLink& link, PagerTable& table)
{
    std::vector<uint8_t> record;
    const Outcome read = read_pager_bytes(link, version_record_address, version_record_address + 3, record);
    if (!read.ok())
        return read;
    for (int i = 0; i < 4; ++i)
        table.set(version_record_address + i, record[static_cast<std::size_t>(i)]);
    return Outcome::succeeded();
}

void seal_table(PagerTable& table)
{
    // The checksum is a 16-bit sum. It is split into a low byte and a high byte at their own
    // addresses.
    const uint16_t sum = table_checksum(table);
    table.set(checksum_low, static_cast<uint8_t>(sum & 0xFF));
    table.set(checksum_high, static_cast<uint8_t>(sum >> 8));
    table.set(update_flag_address, 1);
}

Outcome firmware_step(PagerLink& link)
{
    std::vector<uint8_t> bytes;
    const Outcome read = read_pager_bytes(link, version_record_address, version_record_address + 3, bytes);
    if (!read.ok())
        return read;
    // The text comes from firmware_message, which first checks the record's three check bytes.
    return Outcome::succeeded(firmware_message({bytes[0], bytes[1], bytes[2], bytes[3]}));
}

} // namespace meridia
