// Runs a hostile-input driver over stored inputs, for builds without
// libFuzzer: the seed corpus and every input that once broke the program.
// Arguments are files or folders (searched recursively); a folder that does
// not exist is skipped, but finding no input at all is a failure, so that a
// mistyped path cannot pass quietly.
#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cstdint>
#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

QStringList inputs_of(const QString& arg)
{
    const QFileInfo info(arg);
    if (info.isFile())
        return {arg};
    QStringList files;
    if (!info.isDir())
        return files;
    QDirIterator it(arg, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort(); // the same order on every machine
    return files;
}

} // namespace

int main(int argc, char* argv[])
{
    LLVMFuzzerInitialize(&argc, &argv);
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        for (const QString& path : inputs_of(QString::fromLocal8Bit(argv[i]))) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
                return 1;
            }
            const QByteArray data = f.readAll();
            std::fprintf(stderr, "%s\n", qPrintable(path));
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
            ++runs;
        }
    }
    std::printf("%d inputs replayed\n", runs);
    return runs > 0 ? 0 : 1;
}
