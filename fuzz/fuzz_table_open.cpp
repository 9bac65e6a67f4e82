// A ".tbl" file of any content opened in the editor window, as "Open" does
// it: past the model-text check every byte of the file reaches the editors'
// loaders, which must take whatever a file (or a pager) holds. A refused
// file leaves the table as it was; an accepted one is the table from then on,
// its model text as the file has it.
#include "fuzz_support.h"

#include "app/main_window.h"
#include "core/clock.h"
#include "core/messages.h"
#include "table/factory.h"

#include <QApplication>
#include <QDir>
#include <cstdlib>
#include <memory>

using namespace meridia;

namespace {

struct Editor {
    QString dir;
    RecordingMessages messages;
    VirtualClock clock;
    std::unique_ptr<MainWindow> window;
    QString next_open;
};

Editor* editor = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString runtime = fuzz::scratch_path("runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    static QApplication* app = new QApplication(*argc, *argv);

    editor = new Editor;
    editor->dir = fuzz::scratch_path("app");
    QDir().mkpath(editor->dir);
    AppOptions options;
    options.app_path = editor->dir; // no default.tbl there
    editor->window = std::make_unique<MainWindow>(options, editor->messages, editor->clock);
    editor->window->set_file_dialogs({[](const QString&) { return editor->next_open; },
                                      [](const QString&) { return QString(); }});
    editor->window->open_transfer_dialog = [] {};
    editor->window->start();
    // At exit the window goes first, then the application, as they would
    // at the end of a program's main(): an application left to the static
    // destructors ends after Qt's thread storage, and its font caches are
    // then never freed (LeakSanitizer reports them).
    std::atexit([] {
        delete editor;
        editor = nullptr;
        delete app;
        app = nullptr;
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const QString path = fuzz::scratch_path("open.tbl");
    fuzz::write_file(path, data, size);

    MainWindow& w = *editor->window;
    editor->messages.clear();
    const PagerTable before = w.state().table;
    editor->next_open = path;
    w.open_table();

    const QStringList said = editor->messages.texts();
    const bool refused = !said.isEmpty()
                         && (said.first().endsWith(QLatin1String("is not correct format, the file will discard !"))
                             || said.first().startsWith(QLatin1String("The table version can not be less than")));
    if (refused) {
        FUZZ_CHECK(said.size() == 1);
        FUZZ_CHECK(w.state().table == before);
    } else {
        FUZZ_CHECK(w.state().table_file == path);
        FUZZ_CHECK(size >= size_t(model_text_address + 12));
        for (int i = 0; i < 12; ++i)
            FUZZ_CHECK(w.state().table.at(model_text_address + i) == data[model_text_address + i]);
    }
    // Put the factory table back now and then, so that later inputs do not
    // all start from one odd table.
    if (size > 0 && data[0] == 0xFF) {
        w.state().table = build_factory_table();
        w.reload_new_table();
    }
    return 0;
}
