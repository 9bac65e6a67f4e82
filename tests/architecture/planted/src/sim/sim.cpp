#include "sim.h"
#include "link/wire.h"
  #  include "link/port.h"
#include "../table/table.h"
// #include "link/port.h" in a comment is not an include
