#include <string>
#include <string_view>

#include "app/tform1.h"
#include "runtime/convert.h"
#include "runtime/cp1252.h"
#include "runtime/format.h"
#include "runtime/locale.h"
#include "settings/settings_entries.h"
#include "settings/settings_file.h"

namespace vermandol {
namespace {

std::string Text(std::string_view utf8) { return Utf8ToCp1252(utf8); }

int LineOf(SettingId id) { return GetSettingEntry(id).line; }

}  // namespace

std::string TForm1::ReadSettingLine(const std::filesystem::path& path, int n) {
  return vermandol::ReadSettingLine(path, n);
}

void TForm1::WriteSettingLine(const std::string& text, const std::filesystem::path& path, int n) {
  vermandol::WriteSettingLine(text, path, n, [this](const std::string& message) {
    m_toolkit.ShowMessage({message, m_toolkit.Title(), tk::MessageIcon::None});
  });
}

void TForm1::ApplyCaptureDelay(const std::string& text) {
  // Converted before anything changes, so a text that is no number leaves the state as it was.
  CaptureDelay = CaptureDelaySeconds(text, DecimalSeparator());
  const std::string seconds = FormatFixed31(CaptureDelay, DecimalSeparator());
  // The plural follows the exact value, not the rounded text: 1999 ms reads "2,0 seconde".
  const std::string ending = CaptureDelay >= 2 ? "s" : "";
  Label3->SetCaption(Text("toute valeur STABLE durant ") + seconds + " seconde" + ending +
                     Text(" est récupérée"));
  Label4->SetCaption(Text("à vous de décider de la copier  ( RVB ou hexadécimale )"));
}

void TForm1::Edit3KeyPress(char& key) {
  const auto code = static_cast<unsigned char>(key);
  const bool control = code >= 1 && code <= 31;
  const bool digit = key >= '0' && key <= '9';
  if (!control && !digit) key = 0;
}

void TForm1::Edit3KeyDown(std::uint16_t& key, tk::ShiftState) {
  if (key != tk::VK_RETURN) return;
  const std::string text = Edit3->Text();
  // Stored before it is checked: a text that is no number is kept and rejected at next start.
  WriteSettingLine(text, SettingsPath, LineOf(SettingId::CaptureDelay));
  ApplyCaptureDelay(text);
  Edit1->SetFocus();
}

void TForm1::FormActivate() {
  ApplyingSettings = true;
  SettingsPath = ResolveSettingsPath(m_environment.executablePath, m_environment.configDir);
  StillTicks = 0;
  CaptureX = -1;
  CaptureY = -1;

  // Each entry as stored when it is valid, else its default; nothing is reported.
  auto load = [this](SettingId id) {
    return AcceptedOrDefault(id, ReadSettingLine(SettingsPath, LineOf(id)));
  };

  const std::string delay = load(SettingId::CaptureDelay);
  Edit3->SetText(delay);
  ApplyCaptureDelay(delay);

  ComboBox1->SetItemIndex(StrToInt(load(SettingId::ZoomIndex)));
  ZoomPercent = StrToInt(ComboBox1->ItemText(ComboBox1->ItemIndex()));

  Label7->SetVisible(true);
  ComboBox1->SetVisible(true);
  UpdateCaption();
  SetModeHeights();

  if (load(SettingId::View) == kCompactView) {
    CompactMode = true;
    m_form->SetHeight(CompactHeight);
    // The window manager may refuse so small a window; closing compares with what it became,
    // in the layout's pixels as every stored height.
    CompactHeight = m_form->LayoutHeight();
  } else {
    CompactMode = false;
    m_form->SetHeight(FullHeight);
  }
  DarkMode = load(SettingId::Scheme) == kDarkScheme;
  m_loupeZoom = StrToInt(load(SettingId::LoupeZoom));
  m_loupeShown = m_environment.loupe || load(SettingId::Loupe) == kLoupeShown;
  if (m_environment.pickSession) m_session.emplace(m_platform.MovesCursor(), m_loupeZoom);
  FollowPointer();

  Panel_miniClick();
  Panel_sombreClick();
  ApplyingSettings = false;
  Edit1->SetFocus();
  // The focus in the decimal field pauses sampling, except for a single pick.
  if (m_environment.sampleFromStart) SwitchSampling(true);
}

void TForm1::FormClose() {
  WriteSettingLine(Edit3->Text(), SettingsPath, LineOf(SettingId::CaptureDelay));
  // From the height, not from CompactMode: a compact window dragged taller is saved as full.
  const bool taller = m_form->LayoutHeight() > CompactHeight;
  WriteSettingLine(std::string(taller ? kFullView : kCompactView), SettingsPath,
                   LineOf(SettingId::View));
  WriteSettingLine(std::string(DarkMode ? kDarkScheme : kLightScheme), SettingsPath,
                   LineOf(SettingId::Scheme));
  WriteSettingLine(std::to_string(ComboBox1->ItemIndex()), SettingsPath,
                   LineOf(SettingId::ZoomIndex));
  // Only a zoom the user changed: a file that never saw the loupe stays as it was.
  if (m_loupeZoomChanged)
    WriteSettingLine(std::to_string(m_loupeZoom), SettingsPath, LineOf(SettingId::LoupeZoom));
  EndLoupe();
}

}  // namespace vermandol
