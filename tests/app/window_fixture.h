#pragma once
// A started main window in a folder of its own, with scripted messages,
// scripted file dialogs and virtual time: what every window test starts from.
#include "app/main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <memory>

namespace meridia::testing {

inline void write_table(const QString& path, const PagerTable& t)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(t.bytes().data()), PagerTable::size);
}

struct WindowFixture {
    struct Setup {
        bool show = true;                                     // shown and active, for focus-driven boxes
        std::function<void(const QString& dir)> before_start; // e.g. put a default.tbl there
        std::function<void(MainWindow&)> before_start_window; // e.g. attach a link
        AppOptions options;
    };

    QTemporaryDir dir;
    RecordingMessages messages;
    VirtualClock clock;
    std::unique_ptr<MainWindow> window;
    QString next_open, next_save;
    int dialogs_opened = 0;

    WindowFixture() : WindowFixture(Setup{}) {}
    explicit WindowFixture(Setup setup)
    {
        if (setup.before_start)
            setup.before_start(dir.path());
        setup.options.app_path = dir.path();
        window = std::make_unique<MainWindow>(setup.options, messages, clock);
        window->set_file_dialogs({[this](const QString&) { return next_open; },
                                  [this](const QString&) { return next_save; }});
        window->open_transfer_dialog = [this] { ++dialogs_opened; };
        if (setup.before_start_window)
            setup.before_start_window(*window);
        window->start();
        if (setup.show) {
            window->show();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
        }
    }

    PagerTable& table() { return window->state().table; }
    QString path(const QString& name) const { return dir.filePath(name); }
    template <typename T = QWidget>
    T* control(const QString& name) { return window->control<T>(name); }

    // Types into a box and leaves it with Enter, as a user would.
    void enter(QLineEdit* e, const QString& text)
    {
        e->setFocus();
        QTRY_VERIFY(e->hasFocus());
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    void enter(const QString& name, const QString& text) { enter(control<QLineEdit>(name), text); }

    // Opens `t` through "Open", as a file the user picked.
    void load(const PagerTable& t, const QString& name = QStringLiteral("in.tbl"))
    {
        write_table(path(name), t);
        next_open = path(name);
        window->open_table();
    }
};

} // namespace meridia::testing
