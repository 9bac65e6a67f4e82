#pragma once
// What every hostile-input driver shares: a check that stops the run with
// the failed condition (libFuzzer then keeps the input as a crash), and a
// private file for drivers whose parser only takes a path.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", #condition, __FILE__, __LINE__); \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

namespace meridia::fuzz {

// One file per process and purpose, rewritten for every input; in memory
// where the machine offers it, since a long run writes it millions of times.
inline QString scratch_path(const char* purpose)
{
    const QString dir = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QStringLiteral("%1/meridia-fuzz-%2-%3").arg(dir).arg(::getpid()).arg(QLatin1String(purpose));
}

inline void write_file(const QString& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    FUZZ_CHECK(f != nullptr);
    FUZZ_CHECK(size == 0 || std::fwrite(data, 1, size, f) == size);
    FUZZ_CHECK(std::fclose(f) == 0);
}

// Takes bytes off the front of the input; zeros once it is used up, so a
// short input still makes a whole (if dull) run.
class Input {
public:
    Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    bool empty() const { return at_ >= size_; }
    size_t left() const { return size_ - at_; }
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    int word() { return (byte() << 8) | byte(); }
    // 0 to n-1.
    int below(int n) { return n <= 1 ? 0 : (n <= 256 ? byte() % n : word() % n); }
    QByteArray bytes(size_t n)
    {
        n = std::min(n, left());
        QByteArray out(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(n));
        at_ += n;
        return out;
    }

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace meridia::fuzz
