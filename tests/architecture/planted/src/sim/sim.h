#pragma once
#include "table/table.h"
#include "../../stray.h"
