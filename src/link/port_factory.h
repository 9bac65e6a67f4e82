#pragma once
#include "serial_port.h"

#include <QString>
#include <functional>
#include <memory>

namespace meridia {

class BoardWire;
class Clock;

// Makes the port object for a device named in the device map.
using PortFactory = std::function<std::unique_ptr<SerialPort>(const QString& device)>;

// System ports through QSerialPort; the virtual board's device name (when
// a board is given) to the in-process board, on `clock`'s time.
PortFactory system_port_factory(BoardWire* virtual_board, Clock& clock);

} // namespace meridia
