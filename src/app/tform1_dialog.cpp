/*
 * Lets the user choose a colour in a dialog, and fills that dialog's custom colours. The picker
 * starts from the kept colour in Panel2, pauses sampling while it is open, and puts a confirmed
 * choice into the same panels and fields that a finished rest fills, before recording it without a
 * position. The custom colours are loaded from FormCreate, after CreateLayout has made the dialog.
 */
#include <string>

#include "app/tform1.h"
#include "colour/notation.h"
#include "runtime/format.h"

namespace vermandol {

void TForm1::SpeedButton_couleurClick() {
  ColorDialog1->Color = Panel2->Color();
  ColorDialog1->Options = tk::cdFullOpen | tk::cdShowHelp | tk::cdAnyColor;
  // Paused so that no tick overwrites the panels and fields while the dialog is open; cancelling
  // leaves them as they were.
  SwitchSampling(false);
  bool confirmed = false;
  try {
    confirmed = ColorDialog1->Execute();
  } catch (...) {
    // The dialog is gone either way: sampling must not stay paused behind the error.
    SwitchSampling(true);
    throw;
  }
  if (confirmed) {
    const ColorRef c = ColorDialog1->Color;
    const int red = GetRed(c);
    const int green = GetGreen(c);
    const int blue = GetBlue(c);
    const ColorRef chosen = MakeColorRef(red, green, blue);
    Panel_s1->SetCaption(RgbText(chosen));
    Panel_s2->SetCaption(HexText(chosen));
    Panel4->SetColor(chosen);
    Edit1->SetText(Panel_s1->Caption());
    Edit2->SetText(Panel_s2->Caption());
    Panel2->SetColor(Panel4->Color());
    RecordCapture(chosen, std::nullopt);
  }
  SwitchSampling(true);
}

void TForm1::LoadCustomColors() {
  struct Preset {
    char letter;
    ColorRef value;
  };
  static constexpr Preset kPresets[] = {
      {'E', MakeColorRef(253, 234, 225)},
      {'F', MakeColorRef(236, 225, 253)},
      {'G', MakeColorRef(251, 225, 253)},
      {'H', MakeColorRef(255, 245, 221)},
      {'I', 0xFFFF00},
      {'J', MakeColorRef(255, 240, 138)},
      {'K', MakeColorRef(100, 193, 255)},
      {'L', MakeColorRef(106, 196, 255)},
      {'M', MakeColorRef(250, 198, 173)},
      {'N', MakeColorRef(220, 200, 251)},
      {'O', MakeColorRef(183, 251, 249)},
      {'P', MakeColorRef(245, 216, 176)},
  };
  // The entries are appended to the dialog's own list, so a second call would add them all again.
  std::vector<std::string>& lines = ColorDialog1->CustomColors;
  // Read while the window is being created: still the layout's system-colour reference.
  lines.push_back("ColorA=" + FormatHex(m_form->Color(), 6));
  lines.emplace_back("ColorB=DAFEE7");
  lines.emplace_back("ColorC=D9FAFF");
  lines.emplace_back("ColorD=FFE0B3");
  for (const Preset& preset : kPresets) {
    // For 'I' this gives "ColorI=FFFF00".
    lines.push_back(std::string("Color") + preset.letter + "=" + FormatHex(preset.value, 6));
  }
}

}  // namespace vermandol
