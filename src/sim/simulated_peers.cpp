#include "simulated_peers.h"
#include "pager_memory.h"

#include <algorithm>

namespace meridia {

SimulatedPeers SimulatedPeers::for_cable(bool cable)
{
    SimulatedPeers peers;
    if (!cable) {
        peers.board = std::make_unique<VirtualBoard>();
        return peers;
    }
    // The cable reaches the first 2048 bytes of the pager's memory.
    peers.eeprom = std::make_unique<EepromModel>();
    const PagerTable pager = fresh_pager_memory();
    std::copy_n(pager.bytes().begin(), EepromModel::size, peers.eeprom->memory.begin());
    return peers;
}

} // namespace meridia
