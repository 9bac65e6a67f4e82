#pragma once
#include "wire.h"
