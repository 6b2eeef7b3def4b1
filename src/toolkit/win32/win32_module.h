#pragma once
#include <windows.h>

namespace vermandol::tk::win32 {

// The program's module, whose resources and window classes the backend uses.
HINSTANCE Instance();

}  // namespace vermandol::tk::win32
