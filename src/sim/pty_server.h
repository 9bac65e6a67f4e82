#pragma once
#include "virtual_board.h"

#include <string>

namespace meridia {

// Serves a VirtualBoard on a pseudo-terminal, so that any serial program
// (this one through QSerialPort included) can open the slave path like the
// board's COM port. A pty moves bytes instantly; with `realtime` the server
// hands out each reply byte only when a 9600-baud line would have
// delivered it. Without it replies leave as soon as they are due (a Slow
// fault or a reply delay still holds them back).
class PtyBoardServer {
public:
    PtyBoardServer(VirtualBoard& board, bool realtime);
    ~PtyBoardServer();
    PtyBoardServer(const PtyBoardServer&) = delete;
    PtyBoardServer& operator=(const PtyBoardServer&) = delete;

    // Creates the pty in raw mode. False with `error` set when it cannot.
    bool open(std::string* error = nullptr);
    const std::string& slave_path() const { return slave_path_; }

    // Runs until stop() or until the board is unplugged; then the pty is
    // closed, so the PC's port fails as it would on a pulled cable.
    void serve();
    // Safe from another thread and from a signal handler.
    void stop();

private:
    int64_t now_us() const;
    void close_pty();

    VirtualBoard& board_;
    bool realtime_;
    int master_ = -1;
    int slave_ = -1;  // held open so the master never reports a hang-up between two opens of the PC
    int wake_[2] = {-1, -1};
    std::string slave_path_;
    int64_t epoch_ns_ = 0;
};

} // namespace meridia
