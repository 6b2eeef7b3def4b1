#include "app/tform1.h"

namespace vermandol {

void TForm1::Panel_rvbClick() {}
void TForm1::Panel_hexaClick() {}
void TForm1::Panel_hexa_pvClick() {}
void TForm1::Panel_hexa_nClick() {}

}  // namespace vermandol
