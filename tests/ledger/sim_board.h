#pragma once
// meridia-sim on a pseudo-terminal of its own, with every request it gets
// logged (--verbose), stopped at the end; and the built programs beside the
// tests.
#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>

namespace meridia::testing {

inline QString built(const QString& relative)
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../") + relative;
}

inline QString sim_program() { return built(QStringLiteral("src/sim/meridia-sim")); }
inline QString cli_program() { return built(QStringLiteral("src/cli/meridia-cli")); }

class SimBoard {
public:
    bool start(const QStringList& args = {})
    {
        process_.start(sim_program(), QStringList{QStringLiteral("--verbose")} + args);
        if (!process_.waitForStarted() || !process_.waitForReadyRead(5000))
            return false;
        path = QString::fromLocal8Bit(process_.readLine()).trimmed();
        return path.startsWith(QLatin1String("/dev/"));
    }
    ~SimBoard()
    {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    // The requests the board has had so far, one a line ("probe", "write", ...).
    QString requests()
    {
        process_.setReadChannel(QProcess::StandardError);
        process_.waitForReadyRead(200);
        log_ += QString::fromLocal8Bit(process_.readAllStandardError());
        return log_;
    }
    int count(const char* request) { return int(requests().count(QStringLiteral(" ms  ") + QLatin1String(request))); }

    QString path;

private:
    QProcess process_;
    QString log_;
};

} // namespace meridia::testing
