// The yardstick for the editor's start-up: the least a Qt Widgets program
// does before its first window shows (the application, the platform
// connection, one widget, show).
#include <QApplication>
#include <QLabel>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("A minimal Qt Widgets window"));
    window.setWindowTitle(QStringLiteral("minimal window"));
    window.resize(640, 480);
    window.show();
    return app.exec();
}
