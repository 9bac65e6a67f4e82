#pragma once
#include "core/core.h"
#include "gadgets/gadget.h"
