#include "app/program.h"
#include "app/resources.h"

// Windows loads the pictures from the program's resources (resources.rc.in).
namespace vermandol {

const tk::Picture kProgramImage{32, 32, true, nullptr, nullptr, VERMANDOL_PROGRAM_IMAGE};
const tk::Picture kProgramIcon{48, 48, true, nullptr, nullptr, VERMANDOL_ICON};

}  // namespace vermandol
