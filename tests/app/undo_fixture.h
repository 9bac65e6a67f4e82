#pragma once
// A started window whose file dialogs count their openings, with the
// actions a table of undo cases names: what the undo tests start from.
#include "window_fixture.h"
#include "editors/capcode_codec.h"
#include "table/factory.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace meridia::testing {

struct UndoFixture : WindowFixture {
    int opens = 0;
    int save_ases = 0;

    UndoFixture()
    {
        window->set_file_dialogs({[this](const QString&) {
                                      ++opens;
                                      return next_open;
                                  },
                                  [this](const QString&) {
                                      ++save_ases;
                                      return next_save;
                                  }});
    }
    QAction* action(const char* name) { return window->findChild<QAction*>(QString::fromLatin1(name)); }
    QLineEdit* box(const QString& name) { return control<QLineEdit>(name); }

    // What some editors on every tab show.
    QStringList shown()
    {
        QStringList s;
        for (const char* name : {"txtAddr_0", "txtAddr_1", "txtPrompt_1", "txtFreq"})
            s << box(QString::fromLatin1(name))->text();
        for (const char* name : {"chkCtl_30", "chkCtl_10"})
            s << QString::number(control<QCheckBox>(QString::fromLatin1(name))->checkState());
        for (const char* name : {"cboCtl_1", "cboCapLen_0", "cboDft", "cboCtl_7"})
            s << QString::number(control<QComboBox>(QString::fromLatin1(name))->currentIndex());
        return s;
    }

    // One action of the user, as the table of cases names it.
    void act(const QString& what)
    {
        const QStringList w = what.split(':');
        if (w[0] == "type") {
            enter(w[1], w[2]);
        } else if (w[0] == "click") {
            control<QAbstractButton>(w[1])->click();
        } else if (w[0] == "pick") {
            control<QComboBox>(w[1])->setCurrentIndex(w[2].toInt());
        } else if (w[0] == "open") {
            PagerTable t = build_factory_table();
            t.set(0x35B, 0x00);                                // "Move To Memo Off"
            QCOMPARE(txt_to_tbl(t, 1, QStringLiteral("1765432"), {}), CapcodeStore::Stored);
            load(t);
        } else {
            QFAIL(qPrintable("unknown action " + what));
        }
    }
};

} // namespace meridia::testing
