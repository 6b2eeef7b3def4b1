#pragma once
// Resource identifiers of the application icon and of the window's two pictures, for the
// resource script and for the pictures (program.h) alike. A program built without the script
// (a test) shows the controls without pictures.
#define VERMANDOL_ICON 1
#define VERMANDOL_PROGRAM_IMAGE 101
#define VERMANDOL_PALETTE_BUTTON 102
