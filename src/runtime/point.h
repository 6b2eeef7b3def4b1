#pragma once
#include "runtime/spaces.h"

namespace vermandol {

// A point of the screen, in device pixels.
using Point = DevicePoint;

}  // namespace vermandol
