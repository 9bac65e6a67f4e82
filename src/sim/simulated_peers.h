#pragma once
#include "eeprom_model.h"
#include "virtual_board.h"

#include <memory>

namespace meridia {

// What --simulate puts at the far end of a link in this process: a
// programmer board with a fresh pager on it, or, for the parallel cable,
// a fresh pager's EEPROM.
struct SimulatedPeers {
    std::unique_ptr<VirtualBoard> board;
    std::unique_ptr<EepromModel> eeprom;

    static SimulatedPeers for_cable(bool cable);
};

} // namespace meridia
