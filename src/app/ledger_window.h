#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QSqlQueryModel;
class QTableView;

namespace meridia {

class Ledger;
class Messages;

// "Ledger...": the ledger's records, oldest first, in a table view over the
// listing query; a capcode filter (the records that name it as first or as
// any enabled capcode) and the listing as a CSV file.
class LedgerWindow : public QDialog {
    Q_OBJECT
public:
    LedgerWindow(Ledger& ledger, Messages& messages, QWidget* parent = nullptr);

    // Where "Export CSV..." writes; empty to cancel.
    std::function<QString(const QString& suggested)> export_path;

    void refresh();
    void export_csv();
    QTableView* view() const { return view_; }

private:
    std::optional<qint64> filter(bool* valid) const;

    Ledger& ledger_;
    Messages& messages_;
    QLineEdit* capcode_;
    QTableView* view_;
    QSqlQueryModel* model_;
    QLabel* count_;
};

} // namespace meridia
