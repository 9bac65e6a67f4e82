#pragma once
#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace meridia {

// An order: the capcodes a customer's paging system already has, in the
// order they are to be programmed, one a line, each with an optional label
// after a comma:
//   # ward 3
//   1234567,Dr. O'Brien
//   1234570
// Blank lines and lines starting with "#" say nothing. Whether a number
// fits the table's first capcode is the editors' rule; the caller checks
// every line against it before anything is written.
struct OrderLine {
    int line = 0; // 1-based, for messages
    qint64 capcode = 0;
    QString label;
};

struct Order {
    QString path;
    QList<OrderLine> lines;
    QList<qint64> capcodes() const;
    const OrderLine* find(qint64 capcode) const;
    // The first capcode after `after` (from the start when it is negative)
    // that is not in `done`: the next one a batch writes.
    std::optional<qint64> next_open(const QSet<qint64>& done, qint64 after = -1) const;
};

struct OrderParse {
    std::optional<Order> order;
    QString error; // "FILE:LINE: what is wrong", or why the file cannot be read
};

OrderParse parse_order(const QString& path, const QByteArray& text);
OrderParse load_order(const QString& path);

} // namespace meridia
