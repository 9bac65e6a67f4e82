#pragma once
#include "board_frame.h"
#include "core/clock.h"
#include "core/messages.h"
#include "device_map.h"
#include "outcome.h"
#include "port_factory.h"
#include "progress_sink.h"
#include "serial_port.h"
#include "table/pager_table.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace meridia {

// What the main window shows about the programmer board: the caption and
// text colour of `lblMsg`, and whether the "Pager" menu is enabled.
struct LinkStatus {
    bool connected = false;
    QString text;
    uint32_t text_rgb = 0; // 0x000000 black, 0xFF0000 red
    bool pager_menu_enabled = false;

    static LinkStatus of(bool connected);
    // While the start-up search runs behind the window.
    static LinkStatus searching();
    bool operator==(const LinkStatus&) const = default;
};

inline constexpr auto status_connected_text = "  The Programmed Board Connect !";
inline constexpr auto status_disconnected_text = "  The Programmed Board Disconnect !";
inline constexpr auto status_searching_text = "  Looking for the Programmed Board...";

// The USB programmer board: finding it among the serial ports, starting and
// releasing it, watching that it stays attached, and the acknowledged block
// reads and writes every transfer is made of. The port is open only inside
// one operation and closed at its end, whatever the outcome. Every wait
// goes through the clock and every message through `messages`.
class UsbLink {
public:
    UsbLink(PortFactory factory, DeviceMap& map, Clock& clock, Messages& messages);
    ~UsbLink();
    UsbLink(const UsbLink&) = delete;
    UsbLink& operator=(const UsbLink&) = delete;

    // Looks for the board and starts it: the ports the user named first,
    // each alone, then every other port of the map at once under one
    // shared deadline, so that silent ports cost one probe wait together
    // rather than one each. The map is listed once per search. Sets
    // `com_port` (-1 when no board answers).
    bool usb_connect();
    // The start-up attempt: `usb_connect` with `startup_connect` set, which
    // keeps the board watch off meanwhile and reports a board that is not
    // found.
    bool connect_at_startup();
    // Opens the map's port with that COM number at 9600 8N1.
    bool usb_open_port(int port);
    // Start command (with `parameter`) or release command, acknowledged
    // within 500 ms + 500 ms; "Programmer Initial Error !" otherwise.
    // `com_port` is left as it was either way.
    bool usb_board_cmd(uint8_t parameter, bool release);
    // Reads `start` to `end` (inclusive) into `read_buf`. Throws TableError
    // for a range outside the table, before anything is sent. A failure
    // carries "Read Time Out!" or "Read error!" for the transfer to show.
    Outcome usb_read_range(int start, int end, int block_size = frame::max_block);
    // Writes `source` bytes `start` to `end` into the pager, each block
    // acknowledged before the next. Throws TableError as the read does. A
    // failure carries "Write error!".
    Outcome usb_write_range(const PagerTable& source, int start, int end, int block_size = frame::max_block);

    // One tick of the board watch (every 1000 ms while no transfer runs).
    // The caller keeps its timer off meanwhile: a reprobe waits with the
    // window running. Reprobes when a port has appeared while no board is
    // known, else checks that the board's port is still in the map. Shows
    // and returns the status.
    LinkStatus board_watch();
    // Releases the board when one is known; the program then ends.
    void release_at_exit();

    // Devices the user named (--port): probed before the rest of the map.
    QStringList preferred_devices;

    // A wait that lets the window run meanwhile.
    void delay_ms(int64_t ms) { clock_.wait_ms(ms); }

    int com_port() const { return com_port_; }
    int known_port_count() const { return known_port_count_; }
    bool startup_connect() const { return startup_connect_; }
    void set_startup_connect(bool on) { startup_connect_ = on; }
    // Indexed by table address, 0 to the last read's end; zero where the
    // last read did not get to.
    const std::vector<uint8_t>& read_buf() const { return read_buf_; }
    bool port_open() const;
    // Why ports could not be opened during the last connect attempt, one
    // human sentence each (a missing group membership, a port in use).
    const QStringList& open_problems() const { return open_problems_; }
    // The ports the last search asked, in the order of the map.
    const QList<DeviceMapEntry>& searched_ports() const { return searched_; }

    // Switches the board watch's timer; the start-up connect turns it off
    // while it runs.
    std::function<void(bool enabled)> set_watch_enabled;
    // Shows the connection status; called by the board watch and when the
    // board's port is lost in the middle of a transfer.
    std::function<void(const LinkStatus&)> show_status;
    // Asked after every block of a range: true ends the range there (the
    // block in flight has been answered), with the port closed.
    std::function<bool()> stop_requested;
    // The transfer dialog's progress display; none when null.
    ProgressSink* progress = nullptr;

private:
    enum class Wait { Ready, TimedOut, Failed };
    enum class Op { Read, Write };

    struct Probe;

    Wait wait_for_magic(int64_t ms);
    Wait wait_for_bytes(int count, int64_t ms);
    bool open_device(const QString& device, std::unique_ptr<SerialPort>& port);
    // Opens each candidate and sends it the probe; the ports that took it.
    std::vector<Probe> send_probes(const QList<DeviceMapEntry>& candidates);
    std::optional<DeviceMapEntry> probe_all(const QList<DeviceMapEntry>& candidates);
    bool preferred(const DeviceMapEntry& entry) const;
    int close_port();
    Outcome port_lost(Op op);
    bool open_for_range();
    void watch(bool enabled);
    void show(const LinkStatus& status);
    static void check_range(int start, int end);

    PortFactory factory_;
    DeviceMap& map_;
    Clock& clock_;
    Messages& messages_;
    std::unique_ptr<SerialPort> port_;

    DeviceMapEntry board_; // where the board was found; its device is opened without a new look at the map
    int com_port_ = -1;
    int known_port_count_ = 0;
    bool startup_connect_ = false;
    std::vector<uint8_t> read_buf_;
    QStringList open_problems_;
    QList<DeviceMapEntry> searched_;
};

} // namespace meridia
