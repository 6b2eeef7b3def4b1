#include "app/tform1.h"

namespace vermandol {

void TForm1::SpeedButton_couleurClick() {}
void TForm1::LoadCustomColors() {}

}  // namespace vermandol
