#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "colour/colorref.h"
#include "platform/platform.h"
#include "toolkit/toolkit.h"

namespace vermandol {

// What the window takes from its surroundings: given by main(), replaced by tests.
struct FormEnvironment {
  // The running executable; the settings file lies beside it.
  std::filesystem::path executablePath;
  // Per-user configuration folder, used when the executable's folder cannot be written.
  std::filesystem::path configDir;
  // For a single pick: sampling runs from the start and the cursor is left where it is.
  bool sampleFromStart = false;
  // For a single pick: receives the first captured colour and the screen pixel it was read
  // from, after which the window closes.
  std::function<void(ColorRef, os::Point)> onFirstCapture{};
  // Records a capture in the history: the colour and the screen pixel it was read from, none
  // for a typed or chosen colour. Unset, nothing is recorded.
  std::function<void(ColorRef, std::optional<os::Point>)> recordCapture{};
};

// The picker's one window: the layout's controls, their handlers and the sampling state.
// Handlers are public so that tests can call the timer's handler directly.
class TForm1 {
  // Declared first so that the form outlives its controls.
  tk::Toolkit& m_toolkit;
  os::Platform& m_platform;
  FormEnvironment m_environment;
  std::unique_ptr<tk::Form> m_form;

 public:
  TForm1(tk::Toolkit& toolkit, os::Platform& platform, FormEnvironment environment);
  TForm1(const TForm1&) = delete;
  TForm1& operator=(const TForm1&) = delete;
  ~TForm1();

  tk::Form& Form() { return *m_form; }

  // The layout's components. The controls are created in the layout's stacking order.
  std::unique_ptr<tk::Timer> Timer1;
  std::unique_ptr<tk::Label> Label_temps;
  std::unique_ptr<tk::Edit> Edit1;
  std::unique_ptr<tk::Edit> Edit2;
  std::unique_ptr<tk::Label> Label3;
  std::unique_ptr<tk::Label> Label4;
  std::unique_ptr<tk::Panel> Panel2;
  std::unique_ptr<tk::Label> Label1;
  std::unique_ptr<tk::Edit> Edit3;
  std::unique_ptr<tk::Label> Label5;
  std::unique_ptr<tk::Panel> Panel3;
  std::unique_ptr<tk::ColorDialog> ColorDialog1;
  std::unique_ptr<tk::SpeedButton> SpeedButton_couleur;
  std::unique_ptr<tk::Panel> Panel4;
  std::unique_ptr<tk::Panel> Panel_mini;
  std::unique_ptr<tk::Panel> Panel_sombre;
  std::unique_ptr<tk::Panel> Panel_rvb;
  std::unique_ptr<tk::Panel> Panel_hexa;
  std::unique_ptr<tk::Panel> Panel_s1;
  std::unique_ptr<tk::Panel> Panel_s2;
  std::unique_ptr<tk::Label> Label7;
  std::unique_ptr<tk::Image> Image1;
  std::unique_ptr<tk::ComboBox> ComboBox1;
  std::unique_ptr<tk::Panel> Panel_hexa_pv;
  std::unique_ptr<tk::Panel> Panel_hexa_n;

  // Sampling state.
  std::optional<os::Point> LastPosition;
  // The time-left caption of the last tick and what it was made from: at rest it is the same
  // at every tick, and is not formatted again.
  std::string TimeLeftText;
  double TimeLeftValue = -1;
  char TimeLeftSeparator = 0;
  std::int32_t StillTicks = 0;
  // The rest's capture, repeated at every tick until the cursor moves, is recorded once.
  bool RestRecorded = false;
  std::int32_t CaptureX = 0;
  std::int32_t CaptureY = 0;
  double CaptureDelay = 0.0;
  // Settings and display modes.
  std::filesystem::path SettingsPath;
  bool ApplyingSettings = false;
  bool CompactMode = false;
  bool DarkMode = false;
  std::int32_t FullHeight = 0;
  std::int32_t CompactHeight = 0;
  std::int32_t ZoomPercent = 0;

  // Window events.
  void FormCreate();
  void FormActivate();
  void FormClose();
  void FormMouseMove(tk::ShiftState shift, int x, int y);
  void FormMouseUp(tk::MouseButton button, tk::ShiftState shift, int x, int y);

  // Sampling.
  void Timer1Timer();

  // Capture delay.
  void Edit3KeyPress(char& key);
  void Edit3KeyDown(std::uint16_t& key, tk::ShiftState shift);

  // Keyboard colour entry and the pause of sampling while a field is edited.
  void Edit1Enter();
  void Edit1Exit();
  void Edit1KeyPress(char& key);
  void Edit1MouseDown(tk::MouseButton button, tk::ShiftState shift, int x, int y);
  void Edit2Enter();
  void Edit2Exit();
  void Edit2KeyPress(char& key);
  void Edit2MouseDown(tk::MouseButton button, tk::ShiftState shift, int x, int y);
  void Panel3Click();

  // Display modes.
  void Panel_miniClick();
  void Panel_sombreClick();
  void ComboBox1Change();

  // Clipboard copy.
  void Panel_rvbClick();
  void Panel_hexaClick();
  void Panel_hexa_pvClick();
  void Panel_hexa_nClick();

  // Colour dialog.
  void SpeedButton_couleurClick();

 private:
  void CreateLayout();
  void ConnectEvents();

  void ApplyCaptureDelay(const std::string& text);
  void ShowTypedColor(ColorRef c, tk::Edit& other, std::string (*notation)(ColorRef));
  void SetModeHeights();
  void UpdateCaption();
  void ShowFullViewControls(bool show);
  ColorRef ReadScreenPixel(int x, int y);
  void RecordCapture(ColorRef c, std::optional<os::Point> where);
  void LoadCustomColors();
  std::string ReadSettingLine(const std::filesystem::path& path, int n);
  void WriteSettingLine(const std::string& text, const std::filesystem::path& path, int n);
  // Shows a copy command's feedback on `feedback`, runs `copy`, pauses, restores the caption.
  template <class Copy>
  void CopyWithFeedback(tk::Panel& feedback, Copy&& copy);
};

}  // namespace vermandol
