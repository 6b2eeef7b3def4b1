#pragma once
// Resource identifiers of the application icon and of the window's two pictures. The program's
// resource script provides them; a program without them shows the controls without pictures.
#define VERMANDOL_ICON 1
#define VERMANDOL_PROGRAM_IMAGE 101
#define VERMANDOL_PALETTE_BUTTON 102
