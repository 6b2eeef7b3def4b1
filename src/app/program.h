#pragma once
#include "toolkit/toolkit.h"

// What the program brings to the toolkit of its own: its pictures (data/pictures, data/icons,
// made ready at build time) and how the desktop knows it.
namespace vermandol {

extern const tk::Picture kProgramImage;   // the picture at the window's top
extern const tk::Picture kPaletteButton;  // the button that opens the colour dialog
extern const tk::Picture kProgramIcon;    // title bar and task bar

// The palette button's picture drawn for a scale factor: in device pixels, with every line as
// wide as every other and every colour square the same size, so that it stays crisp and whole
// at 1.5 as at 2. At 1 it is data/pictures/palette_button.png, pixel for pixel.
tk::PixelImage DrawPaletteButton(double factor);

// Gives the toolkit the program's title, icon and desktop entry, before the window exists.
void IntroduceProgram(tk::Toolkit& toolkit);

}  // namespace vermandol
