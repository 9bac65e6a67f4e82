/*
 * Shows the ledger's records in a dialog: a QSqlQueryModel holds the ledger's listing query, an
 * identity proxy rewrites its OK column in words, and a read-only table view shows the proxy. The
 * capcode line edit sets the filter. Each text change, the Refresh button and any outside call to
 * refresh() rerun the query and fetch every row. Export reads the same filter, asks export_path
 * for a file and writes the ledger's records for that filter through QSaveFile. A filter that is
 * not a positive number empties the table and stops any export.
 */
#include "ledger_window.h"

#include "core/messages.h"
#include "ledger/ledger.h"
#include "ledger/ledger_csv.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace meridia {

namespace {

// Zero-based index of the fifth listing column, the one named "OK" in headers; it must follow that
// column if the listing query's columns move.
constexpr int ok_column = 4;

// The listing keeps "ok" as 1 or 0; the window says it in words.
class OkInWords : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        // Only the display text is rewritten; other roles keep the raw value. Any nonzero value
        // shows "ok", while 0, or a value toInt cannot read, shows "failed".
        if (role == Qt::DisplayRole && index.column() == ok_column)
            return QIdentityProxyModel::data(index, role).toInt() ? QStringLiteral("ok") : QStringLiteral("failed");
        return QIdentityProxyModel::data(index, role);
    }
};

// Applied by position over the query's columns in refresh, so their order must match the listing
// query. Columns past these eleven keep the query's own names.
const char* const headers[] = {"Time (UTC)", "Bench", "Operation", "Result", "OK", "First capcode",
                               "Capcodes", "Frequency (x 100 Hz)", "Model", "SHA-256", "Label"};

} // namespace

LedgerWindow::LedgerWindow(Ledger& ledger, Messages& messages, QWidget* parent)
    : QDialog(parent), ledger_(ledger), messages_(messages)
{
    setObjectName(QStringLiteral("frmLedger"));
    setWindowTitle(QStringLiteral("Ledger - %1").arg(ledger.name()));
    resize(1000, 480);

    auto* filter_label = new QLabel(QStringLiteral("Capcode:"), this);
    capcode_ = new QLineEdit(this);
    capcode_->setObjectName(QStringLiteral("txtLedgerCapcode"));
    capcode_->setPlaceholderText(QStringLiteral("all records"));
    capcode_->setMaximumWidth(160);
    // Every keystroke reruns the query, so a partial capcode such as "12" filters at once.
    connect(capcode_, &QLineEdit::textChanged, this, &LedgerWindow::refresh);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("lblLedgerCount"));
    auto* refresh_button = new QPushButton(QStringLiteral("Refresh"), this);
    refresh_button->setObjectName(QStringLiteral("cmdLedgerRefresh"));
    connect(refresh_button, &QPushButton::clicked, this, &LedgerWindow::refresh);
    auto* export_button = new QPushButton(QStringLiteral("Export CSV..."), this);
    export_button->setObjectName(QStringLiteral("cmdLedgerExport"));
    connect(export_button, &QPushButton::clicked, this, &LedgerWindow::export_csv);
    auto* close_button = new QPushButton(QStringLiteral("Close"), this);
    close_button->setObjectName(QStringLiteral("cmdLedgerClose"));
    connect(close_button, &QPushButton::clicked, this, &QDialog::close);

    // The model and proxy belong to the dialog. The view shows the proxy, while queries and header
    // names go to model_ directly.
    model_ = new QSqlQueryModel(this);
    auto* words = new OkInWords(this);
    words->setSourceModel(model_);
    view_ = new QTableView(this);
    view_->setObjectName(QStringLiteral("grdLedger"));
    view_->setModel(words);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->verticalHeader()->setVisible(false);

    auto* top = new QHBoxLayout;
    top->addWidget(filter_label);
    top->addWidget(capcode_);
    top->addWidget(count_, 1);
    top->addWidget(refresh_button);
    top->addWidget(export_button);
    top->addWidget(close_button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(view_);
}

std::optional<qint64> LedgerWindow::filter(bool* valid) const
{
    // Empty text means no filter, returned as nullopt with valid true. " 123 " gives 123. "0",
    // "-5" and "abc" set valid false, and callers must check valid before using the value.
    const QString text = capcode_->text().trimmed();
    *valid = true;
    if (text.isEmpty())
        return std::nullopt;
    const qint64 capcode = text.toLongLong(valid);
    *valid = *valid && capcode > 0;
    return capcode;
}

void LedgerWindow::refresh()
{
    bool valid = false;
    const auto capcode = filter(&valid);
    if (!valid) {
        // A bad filter clears the table and says why in the count label rather than in a message
        // box.
        model_->clear();
        count_->setText(QStringLiteral("\"%1\" is not a capcode").arg(capcode_->text()));
        return;
    }
    QString error;
    // A failure is signalled by a non-empty error string, which replaces the count.
    QSqlQuery query = ledger_.listing_query(capcode, &error);
    if (!error.isEmpty()) {
        model_->clear();
        count_->setText(error);
        return;
    }
    model_->setQuery(std::move(query));
    // QSqlQueryModel fetches lazily. Fetching everything makes rowCount the full total for the
    // label and lets scrollToBottom reach the newest record.
    while (model_->canFetchMore())
        model_->fetchMore();
    for (int i = 0; i < int(std::size(headers)); ++i)
        model_->setHeaderData(i, Qt::Horizontal, QString::fromLatin1(headers[i]));
    view_->resizeColumnsToContents();
    view_->scrollToBottom();
    count_->setText(QStringLiteral("%1 records").arg(model_->rowCount()));
}

void LedgerWindow::export_csv()
{
    bool valid = false;
    const auto capcode = filter(&valid);
    // An invalid filter or an unset export_path makes the button do nothing, without a message.
    if (!valid || !export_path)
        return;
    // The suggested name carries the filter, for example 1234567 gives "ledger-1234567.csv", and
    // no filter gives "ledger.csv".
    const QString path = export_path(capcode ? QStringLiteral("ledger-%1.csv").arg(*capcode) : QStringLiteral("ledger.csv"));
    if (path.isEmpty())
        return;
    QString error;
    // The records come from the ledger, not from the model, with the same filter as the table.
    const QList<TransferRecord> records = ledger_.records(capcode, &error);
    if (!error.isEmpty()) {
        messages_.error(error);
        return;
    }
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves any earlier file as it was.
    QSaveFile file(path);
    const QByteArray csv = records_csv(records);
    if (!file.open(QIODevice::WriteOnly) || file.write(csv) != csv.size() || !file.commit()) {
        messages_.error(QStringLiteral("The ledger could not be exported to [%1]: %2").arg(path, file.errorString()));
        return;
    }
    // The success note replaces the record count until the next refresh.
    count_->setText(QStringLiteral("%1 records exported to %2").arg(records.size()).arg(path));
}

} // namespace meridia
