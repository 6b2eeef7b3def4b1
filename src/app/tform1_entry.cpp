#include "app/tform1.h"
#include "colour/notation.h"
#include "colour/parse.h"

namespace vermandol {

namespace {

constexpr char kEnter = 13;
constexpr char kBackspace = 8;

bool IsDigit(char k) { return k >= '0' && k <= '9'; }

}  // namespace

// A colour typed into one field, on the entry panel (its caption in the inverse colour) and on
// the kept colour's panel; the other field gets it in its own notation, and the caption shows
// both fields' texts.
void TForm1::ShowTypedColor(ColorRef c, tk::Edit& other, std::string (*notation)(ColorRef)) {
  Panel3->SetColor(c);
  Panel2->SetColor(Panel3->Color());
  Panel3->SetFontColor(InvertColor(Panel3->Color()));
  other.SetText(notation(Panel3->Color()));
  Panel3->SetCaption(Edit1->Text() + " ou " + Edit2->Text());
}

// Entering a field pauses sampling first, so that no tick writes into what the user types.
void TForm1::Edit1Enter() {
  SwitchSampling(false);
  Edit1->SetText("");
}

void TForm1::Edit1Exit() { SwitchSampling(true); }

void TForm1::Edit1KeyPress(char& key) {
  if (key == kEnter) {
    // Discarded before the parse: a text that does not parse must not receive the Enter either.
    key = 0;
    ShowTypedColor(ParseRgbText(Edit1->Text()), *Edit2, HexText);
    RecordCapture(Panel2->Color(), std::nullopt);
  }
  if (key == '.') key = ',';
  if (key == '?') key = ',';
  if (key == ';') key = ',';
  if (!(key == kBackspace || key == ',' || IsDigit(key))) key = 0;
}

// A click into a field that already has the focus raises no enter event, yet pauses as well.
void TForm1::Edit1MouseDown(tk::MouseButton, tk::ShiftState, int, int) { SwitchSampling(false); }

void TForm1::Edit2Enter() {
  SwitchSampling(false);
  Edit2->SetText("#");
}

void TForm1::Edit2Exit() { SwitchSampling(true); }

void TForm1::Edit2KeyPress(char& key) {
  if (key == kEnter) {
    key = 0;
    ShowTypedColor(ParseHexText(Edit2->Text()), *Edit1, RgbText);
    RecordCapture(Panel2->Color(), std::nullopt);
  }
  // Only typed characters are limited; a pasted text of any length is judged by the parse.
  if (key != kBackspace && Edit2->Text().size() >= 7) key = 0;
  if (key >= 'a' && key <= 'z') key = static_cast<char>(key - 'a' + 'A');
  if (!(key == kBackspace || key == '#' || IsDigit(key) || (key >= 'A' && key <= 'F'))) key = 0;
}

void TForm1::Edit2MouseDown(tk::MouseButton, tk::ShiftState, int, int) { SwitchSampling(false); }

void TForm1::Panel3Click() { SwitchSampling(true); }

// Fires at every small move over the free surface; switching on a running timer changes nothing.
void TForm1::FormMouseMove(tk::ShiftState, int, int) { SwitchSampling(true); }

void TForm1::FormMouseUp(tk::MouseButton, tk::ShiftState, int, int) { SwitchSampling(true); }

}  // namespace vermandol
