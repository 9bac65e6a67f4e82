// The board search: the ports the user named first, then every other port
// of the map probed at once, and the board watch that repeats the search
// when a port appears.
#include "usb_board_waits.h"
#include "usb_link.h"

namespace meridia {

using namespace usb_waits;

namespace {

const QString not_responding = QStringLiteral("The Programmed Board is not responding!");

} // namespace

// One port of a search: the probe sent, then its reply looked for; the
// magic must come within the command wait, the rest of the reply within
// another after it.
struct UsbLink::Probe {
    enum class State { Waiting, Answered, Silent };
    DeviceMapEntry entry;
    std::unique_ptr<SerialPort> port;
    State state = State::Waiting;
    bool magic = false;
    int64_t deadline = 0;

    void look(int64_t now)
    {
        if (!magic) {
            while (true) {
                const int b = port->read_byte();
                if (b == SerialPort::no_data)
                    return;
                if (b < 0) {
                    state = State::Silent;
                    return;
                }
                // Bytes in front of the board's "T" are noise, dropped as they come.
                if (b == frame::magic[0])
                    break;
            }
            magic = true;
            deadline = now + command_wait_ms;
        }
        const int waiting = port->bytes_waiting();
        if (waiting < 0) {
            state = State::Silent;
            return;
        }
        if (waiting < frame::probe_reply_size - 1)
            return;
        QByteArray reply(1, frame::magic[0]);
        const bool whole = port->read(reply, frame::probe_reply_size - 1) == frame::probe_reply_size - 1;
        state = whole && frame::probe_reply_ok(reply) ? State::Answered : State::Silent;
    }
};

std::vector<UsbLink::Probe> UsbLink::send_probes(const QList<DeviceMapEntry>& candidates)
{
    std::vector<Probe> probes;
    bool all_wake = true;
    QIODevice* wake = nullptr;
    for (const auto& entry : candidates) {
        Probe p;
        p.entry = entry;
        if (!open_device(entry.device, p.port))
            continue;
        if (p.port->flush() < 0 || p.port->write(frame::probe()) < 0) {
            p.port->close();
            continue;
        }
        if (QIODevice* d = p.port->wake_device())
            wake = d;
        else
            all_wake = false;
        probes.push_back(std::move(p));
    }
    // Every system port wakes the clock with its events; a port that makes
    // none (a board in this process) needs the clock to look by itself.
    clock_.set_wake_source(all_wake ? wake : nullptr);
    return probes;
}

std::optional<DeviceMapEntry> UsbLink::probe_all(const QList<DeviceMapEntry>& candidates)
{
    std::vector<Probe> probes = send_probes(candidates);
    const Probe* answered = nullptr;
    auto look_all = [&] {
        const int64_t now = clock_.now_ms();
        for (auto& p : probes) {
            if (p.state == Probe::State::Waiting)
                p.look(now);
            if (p.state == Probe::State::Answered) {
                answered = &p;
                return true;
            }
        }
        return false;
    };
    // One deadline for all: the probes went out together.
    const int64_t sent = clock_.now_ms();
    for (auto& p : probes)
        p.deadline = sent + command_wait_ms;
    int64_t now = sent;
    while (!answered) {
        int64_t next = -1;
        for (auto& p : probes) {
            if (p.state == Probe::State::Waiting && now >= p.deadline)
                p.state = Probe::State::Silent;
            if (p.state == Probe::State::Waiting && (next < 0 || p.deadline < next))
                next = p.deadline;
        }
        if (next < 0)
            break;
        clock_.wait_ms(next - now, look_all);
        now = clock_.now_ms();
    }
    clock_.set_wake_source(nullptr);
    std::optional<DeviceMapEntry> found;
    if (answered)
        found = answered->entry;
    for (auto& p : probes)
        p.port->close();
    return found;
}

bool UsbLink::preferred(const DeviceMapEntry& entry) const
{
    return preferred_devices.contains(entry.device);
}

bool UsbLink::usb_connect()
{
    if (startup_connect_)
        watch(false);
    open_problems_.clear();
    close_port();
    const QList<DeviceMapEntry> entries = map_.entries();
    QList<DeviceMapEntry> named, others;
    searched_.clear();
    for (const auto& entry : entries) {
        if (com_number(entry.port) == 0)
            continue;
        (preferred(entry) ? named : others) << entry;
        searched_ << entry;
    }
    // A port the user named answers alone when the board is there: the
    // others are not even opened.
    std::optional<DeviceMapEntry> found;
    for (const auto& entry : named) {
        if ((found = probe_all({entry})))
            break;
    }
    if (!found)
        found = probe_all(others);
    if (found) {
        board_ = *found;
        com_port_ = com_number(found->port);
        usb_board_cmd(1, false);
        close_port();
        known_port_count_ = static_cast<int>(entries.size());
        if (startup_connect_)
            watch(true);
        return true;
    }
    if (startup_connect_)
        messages_.warning(not_responding);
    com_port_ = -1;
    board_ = {};
    if (startup_connect_)
        watch(true);
    return false;
}

bool UsbLink::connect_at_startup()
{
    startup_connect_ = true;
    const bool connected = usb_connect();
    startup_connect_ = false;
    return connected;
}

LinkStatus UsbLink::board_watch()
{
    bool connected = false;
    if (com_port_ > 0 && map_.still_attached(board_)) {
        // The board stays where it was: no need to list every port again.
        connected = true;
    } else {
        const int count = static_cast<int>(map_.entries().size());
        if (com_port_ < 0 && known_port_count_ < count)
            connected = usb_connect();
        known_port_count_ = count;
    }
    if (!connected)
        com_port_ = -1;
    const LinkStatus status = LinkStatus::of(connected);
    show(status);
    return status;
}

} // namespace meridia
