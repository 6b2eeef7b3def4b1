#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>

#include "colour/colorref.h"
#include "colour/formats.h"
#include "loupe/loupe_picture.h"
#include "loupe/pick_session.h"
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
  // A pick session's keys, click and wheel (with onFirstCapture).
  bool pickSession = false;
  // The loupe from the start, whatever the settings file says.
  bool loupe = false;
  // The side of the square whose mean is sampled (odd, 1 to 15).
  int average = 1;
  // The notation of the loupe's colour text.
  ColourFormat format = ColourFormat::Hex;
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

  // The loupe and the pick session: a key of the window, whatever control has the focus; the
  // pointer's moves between ticks; the keys, click and wheel a session takes from the desktop.
  void FormKeyPreview(std::uint16_t& key, char typed, tk::ShiftState shift);
  void PointerMoved(os::Point pointer);
  void SessionKeyDown(std::uint16_t key, char typed, bool shift);
  void SessionClick();
  void SessionWheel(int notches);

  // What the loupe shows now; null while it is not on the screen.
  const LoupeView* ShownLoupe() const;
  bool LoupeShown() const { return m_loupeShown; }

 private:
  void CreateLayout();
  void ConnectEvents();

  // Switches Timer1, and tells the platform when sampling stops or starts.
  void SwitchSampling(bool on);
  void ApplyCaptureDelay(const std::string& text);
  void ShowTypedColor(ColorRef c, tk::Edit& other, std::string (*notation)(ColorRef));
  void SetModeHeights();
  void UpdateCaption();
  void ShowFullViewControls(bool show);
  ColorRef ReadScreenPixel(int x, int y);
  void RecordCapture(ColorRef c, std::optional<os::Point> where);
  // Over the window's outer rectangle, frame and title bar included, while it is on the screen.
  bool OverWindow(os::Point cursor);

  // The screen around a sampled pixel: the loupe's square, or the --average one.
  struct Square {
    int side = 1;
    std::vector<ColorRef> cells;
    ColorRef colour = CLR_INVALID;
  };
  // Nothing when the loupe stood on the square: it moves away, and the screen there shows it
  // until the window system (a compositor, the windows below) has drawn again what it covered.
  std::optional<Square> ReadSquare(os::Point sampled);
  // Moves the loupe off a rectangle of the screen about to be read, or hides it; true when it
  // stood on it.
  bool KeepLoupeOff(const os::Rect& read, os::Point sampled);
  // Draws the loupe for the sampled pixel when what it shows changed, and places it.
  void ShowLoupeAt(os::Point sampled, const Square& square, double rest);
  void HideLoupe();
  std::optional<os::Rect> LoupePlace(os::Point sampled, int side) const;
  void ToggleLoupe();
  // The loupe follows the pointer's moves as they happen, where the platform tells them.
  void FollowPointer();
  // The loupe once more for where the pointer is now.
  void RefreshLoupe();
  // Hides the loupe and gives back what the session took.
  void EndLoupe();
  // The pick session's answer to a key, a click or the wheel.
  void Act(const PickSession::Action& action);
  // True when it captured.
  bool CaptureNow();
  // Hands the captured colour (Panel2's) of `sampled` over to a pick, which then ends; false
  // when no pick waits for one.
  bool HandOverCapture(os::Point sampled);
  // The session takes the keyboard and the pointer while the pointer is outside the window,
  // and gives them back over it: there the window is the user's as usual.
  void TakeSessionInput(bool outside);
  // The pixel the tick reads for a cursor position: a session's nudges, then the scale factor.
  os::Point SampledPixel(os::Point cursor);
  void LoadCustomColors();
  std::string ReadSettingLine(const std::filesystem::path& path, int n);
  void WriteSettingLine(const std::string& text, const std::filesystem::path& path, int n);
  // Shows a copy command's feedback on `feedback`, runs `copy`, pauses, restores the caption.
  template <class Copy>
  void CopyWithFeedback(tk::Panel& feedback, Copy&& copy);

  // The loupe and the pick session.
  std::unique_ptr<tk::Overlay> m_overlay;
  bool m_loupeShown = false;
  int m_loupeZoom = kDefaultZoom;
  bool m_loupeZoomChanged = false;
  std::optional<LoupeView> m_loupeView;
  std::optional<os::Rect> m_loupePlaced;
  // The sampled pixel, the square's side and the picture's size that the place was found for.
  std::tuple<os::Point, int, os::Size> m_loupePlacedFor;
  os::Size m_loupeSize;
  bool m_following = false;
  std::optional<PickSession> m_session;
  bool m_inputTaken = false;
  bool m_captureAtNextTick = false;
};

}  // namespace vermandol
