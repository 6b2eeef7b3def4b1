#include <string>

#include "app/tform1.h"
#include "runtime/convert.h"

namespace vermandol {
namespace {

// The colours of one scheme, one member per row of the scheme's table.
struct Scheme {
  TColor window;
  TColor fieldText;        // Label1, Edit1, Edit2
  TColor fieldBackground;  // Edit1, Edit2, Edit3, ComboBox1
  TColor accentText;       // Edit3, ComboBox1 and the explanatory labels
  TColor panelText;        // the command and value panels
  TColor panelBackground;
};

constexpr Scheme kDark{clBlack, clWhite, 0x000A0A0A, clYellow, clWhite, 0x00505050};
// System-colour references stay references, so they follow the user's palette.
constexpr Scheme kLight{0x00F0F0F0, clWindowText, clWindow, clMaroon, clWindowText, 0x00D2D2D2};

}  // namespace

void TForm1::SetModeHeights() {
  FullHeight = 330;
  CompactHeight = 148;
  m_form->SetHeight(CompactMode ? CompactHeight : FullHeight);
}

void TForm1::UpdateCaption() {
  const os::Rect monitor = m_platform.PrimaryMonitor();
  m_form->SetCaption("Zatovik v3.3 " + std::to_string(monitor.width) + " x " +
                     std::to_string(monitor.height) + " f=" + std::to_string(ZoomPercent) + "%");
}

void TForm1::ShowFullViewControls(bool show) {
  Label1->SetVisible(show);
  Panel3->SetVisible(show);
  Label3->SetVisible(show);
  Label4->SetVisible(show);
  Label5->SetVisible(show);
  Panel_s1->SetVisible(show);
  Panel_s2->SetVisible(show);
  SpeedButton_couleur->SetVisible(show);
  Label7->SetVisible(show);
  ComboBox1->SetVisible(show);
  Edit3->SetVisible(show);

  // Only the right and bottom edges are brought back inside the monitor the window stands on,
  // with the size before the switch: a window on another monitor than the primary one stays
  // on it.
  const os::Rect window{m_form->Left(), m_form->Top(), m_form->Width(), m_form->Height()};
  const os::Rect monitor =
      m_platform.ScreenToWindow(m_platform.MonitorOf(m_platform.WindowToScreen(window)));
  const int right = monitor.left + monitor.width;
  const int bottom = monitor.top + monitor.height;
  if (right < m_form->Left() + m_form->Width()) m_form->SetLeft(right - m_form->Width());
  if (bottom < m_form->Top() + m_form->Height()) m_form->SetTop(bottom - m_form->Height());
}

void TForm1::Panel_miniClick() {
  if (!ApplyingSettings) CompactMode = !CompactMode;
  // The caption names the view that a click switches to.
  Panel_mini->SetCaption(CompactMode ? "maxi" : "mini");
  if (CompactMode) {
    ShowFullViewControls(false);
    m_form->SetHeight(CompactHeight);
  } else {
    ShowFullViewControls(true);
    m_form->SetHeight(FullHeight);
  }
}

void TForm1::Panel_sombreClick() {
  if (!ApplyingSettings) DarkMode = !DarkMode;
  Panel_sombre->SetCaption(DarkMode ? "clair" : "sombre");
  const Scheme& scheme = DarkMode ? kDark : kLight;

  m_form->SetColor(scheme.window);
  Label1->SetColor(m_form->Color());

  tk::Control* const fieldTexts[] = {Label1.get(), Edit1.get(), Edit2.get()};
  for (tk::Control* control : fieldTexts) control->SetFontColor(scheme.fieldText);
  tk::Control* const fields[] = {Edit1.get(), Edit2.get(), Edit3.get(), ComboBox1.get()};
  for (tk::Control* control : fields) control->SetColor(scheme.fieldBackground);
  tk::Control* const accents[] = {Edit3.get(),  ComboBox1.get(), Label_temps.get(), Label3.get(),
                                  Label4.get(), Label5.get(),    Label7.get()};
  for (tk::Control* control : accents) control->SetFontColor(scheme.accentText);
  tk::Panel* const panels[] = {Panel_mini.get(),    Panel_sombre.get(), Panel_s1.get(),
                               Panel_s2.get(),      Panel_rvb.get(),    Panel_hexa.get(),
                               Panel_hexa_pv.get(), Panel_hexa_n.get()};
  for (tk::Panel* panel : panels) panel->SetFontColor(scheme.panelText);
  for (tk::Panel* panel : panels) panel->SetColor(scheme.panelBackground);
}

void TForm1::ComboBox1Change() {
  ZoomPercent = StrToInt(ComboBox1->ItemText(ComboBox1->ItemIndex()));
  UpdateCaption();
  SetModeHeights();
  Edit1->SetFocus();
}

}  // namespace vermandol
