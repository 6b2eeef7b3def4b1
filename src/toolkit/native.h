#pragma once
#include <memory>

#include "toolkit/toolkit.h"

namespace vermandol::tk {

// The toolkit of the system the program was built for. It starts the GUI application from the
// program's arguments; `argc` and `argv` must outlive the toolkit.
std::unique_ptr<Toolkit> CreateNativeToolkit(int& argc, char** argv);

}  // namespace vermandol::tk
