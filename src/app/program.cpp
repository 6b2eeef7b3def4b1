/*
 * Defines the palette button's picture, drawn by DrawPaletteButton, and gives the toolkit the
 * program's title and identity.
 */
#include "app/program.h"

#include "app/resources.h"

namespace vermandol {

const tk::Picture kPaletteButton{
    24, 22, false, nullptr, &DrawPaletteButton, VERMANDOL_PALETTE_BUTTON};

void IntroduceProgram(tk::Toolkit& toolkit) {
  toolkit.SetTitle("Vermandol");
  toolkit.SetIdentity(kProgramIcon, "io.github.vermandol.Vermandol");
}

}  // namespace vermandol
