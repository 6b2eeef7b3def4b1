#include "app/tform1.h"

namespace vermandol {

void TForm1::Edit1Enter() {}
void TForm1::Edit1Exit() {}
void TForm1::Edit1KeyPress(char&) {}
void TForm1::Edit1MouseDown(tk::MouseButton, tk::ShiftState, int, int) {}
void TForm1::Edit2Enter() {}
void TForm1::Edit2Exit() {}
void TForm1::Edit2KeyPress(char&) {}
void TForm1::Edit2MouseDown(tk::MouseButton, tk::ShiftState, int, int) {}
void TForm1::Panel3Click() {}
void TForm1::FormMouseMove(tk::ShiftState, int, int) {}
void TForm1::FormMouseUp(tk::MouseButton, tk::ShiftState, int, int) {}

}  // namespace vermandol
