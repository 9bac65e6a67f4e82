/*
 * Chooses the port class for each device name: the virtual board's name, when a board is given,
 * gets an in-process port, and every other name a QSerialPort.
 */
#include "port_factory.h"
#include "device_map.h"
#include "qt_serial_port.h"
#include "virtual_serial_port.h"

namespace meridia {

PortFactory system_port_factory(BoardWire* virtual_board, Clock& clock)
{
    // clock is captured by reference, so it must outlive the factory and every port it makes.
    return [virtual_board, &clock](const QString& device) -> std::unique_ptr<SerialPort> {
        if (virtual_board && device == virtual_board_device)
            return std::make_unique<VirtualSerialPort>(*virtual_board, clock, device);
        return std::make_unique<QtSerialPort>(device);
    };
}

} // namespace meridia
