#pragma once
#include <QString>
#include "table/table.h"
