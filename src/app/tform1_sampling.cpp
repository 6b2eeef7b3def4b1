#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "app/tform1.h"
#include "colour/notation.h"
#include "loupe/rest.h"
#include "runtime/convert.h"
#include "runtime/format.h"
#include "runtime/locale.h"

namespace vermandol {
namespace {

std::string PositionText(os::Point p) {
  return "X,Y : " + FormatIntWidth(p.x, 5) + "," + FormatIntWidth(p.y, 5);
}

// Cursor coordinate times the scale factor, divided by 100, halves to the even neighbour. The
// product is taken in 64 bits, so a far-off coordinate cannot wrap around.
std::int32_t Scaled(int coordinate, std::int32_t percent) {
  const std::int64_t product = static_cast<std::int64_t>(coordinate) * percent;
  return RoundHalfEven(static_cast<long double>(product) / 100);
}

}  // namespace

void TForm1::FormCreate() {
  Timer1->SetInterval(100);
  SwitchSampling(true);
  const os::Rect monitor = m_platform.ScreenToWindow(m_platform.PrimaryMonitor());
  // Centred on the primary monitor by the layout's size; the final width comes after, so the
  // window stands a little left of the middle.
  m_form->SetTop(monitor.top + (monitor.height - m_form->Height()) / 2);
  m_form->SetLeft(monitor.left + (monitor.width - m_form->Width()) / 2);
  m_form->SetWidth(Panel_hexa->Left() + Panel_hexa->Width() + 19);
  if (!m_environment.sampleFromStart)
    m_platform.SetCursorPos(monitor.left + monitor.width / 2, monitor.top + monitor.height / 2);
  Panel3->SetColor(MakeColorRef(208, 240, 217));
  LoadCustomColors();
  m_platform.SetTopmost(m_form->NativeHandle());
  CompactMode = false;
}

// The platform hears of changes only, not of every mouse move over the window. It starts before
// the timer and stops after it, so that no tick reads while it is stopped.
void TForm1::SwitchSampling(bool on) {
  const bool change = Timer1->Enabled() != on;
  if (change && on) m_platform.SetSamplingActive(true);
  Timer1->SetEnabled(on);
  if (change && !on) m_platform.SetSamplingActive(false);
}

ColorRef TForm1::ReadScreenPixel(int x, int y) { return m_platform.ReadScreenPixel(x, y); }

// A colour typed or chosen comes between the rest's capture and its next repeat, which is then
// recorded again.
void TForm1::RecordCapture(ColorRef c, std::optional<os::Point> where) {
  RestRecorded = where.has_value();
  if (m_environment.recordCapture) m_environment.recordCapture(c, where);
}

bool TForm1::OverWindow(os::Point cursor) {
  // Over the window is within its outer rectangle, frame and title bar included, whatever the
  // window manager draws: resting there would capture the window's own pixels. A window off the
  // screen (iconified, on another virtual desktop) covers none; asked last, as it may cost a
  // round trip to the window system.
  const os::Rect window = m_platform.WindowToScreen(m_form->OuterRect());
  const std::int64_t cx = static_cast<std::int64_t>(cursor.x) - window.left;
  const std::int64_t cy = static_cast<std::int64_t>(cursor.y) - window.top;
  return 0 <= cx && cx < window.width && 0 <= cy && cy < window.height && m_form->OnScreen();
}

os::Point TForm1::SampledPixel(os::Point position) {
  return {Scaled(position.x, ZoomPercent), Scaled(position.y, ZoomPercent)};
}

void TForm1::Timer1Timer() {
  const os::Point cursor = m_platform.CursorPos();
  os::Point p;
  if (OverWindow(cursor)) {
    HideLoupe();
    if (m_session) TakeSessionInput(false);
    if (m_platform.GetCursorPos(p)) Label1->SetCaption(PositionText(p));
    Label_temps->SetCaption("--- s");
    return;
  }
  if (!m_platform.GetCursorPos(p)) return;
  if (m_session) {
    // Tried again at each tick: the key that started the session may still hold the keyboard.
    TakeSessionInput(true);
    if (std::exchange(m_captureAtNextTick, false) && CaptureNow()) return;
    m_session->PointerAt(p);
    // A nudge starts the rest again, even one that came back to the pixel the last tick read.
    if (m_session->TakeRestart()) LastPosition.reset();
    p = m_session->Sampled();
  }

  const os::Point sampled = SampledPixel(p);
  const std::optional<Square> read = ReadSquare(sampled);
  // A tick that found the loupe on its square samples nothing: the next one reads the screen
  // without it.
  if (!read) return;
  const Square& square = *read;
  const ColorRef colour = square.colour;

  const std::int32_t captureTicks = CaptureTicks(CaptureDelay);
  // The position's text differs exactly when the position does: it is made for a move only.
  switch (CountRest(p != LastPosition, StillTicks, captureTicks)) {
    case RestStep::Moved:
      Label1->SetCaption(PositionText(p));
      // CLR_INVALID has all bits set, so a point without a pixel shows as white.
      Panel_s1->SetCaption(RgbText(colour));
      Panel_s2->SetCaption(HexText(colour));
      Panel4->SetColor(MakeColorRef(GetRed(colour), GetGreen(colour), GetBlue(colour)));
      LastPosition = p;
      RestRecorded = false;
      break;
    case RestStep::Resting:
      break;
    case RestStep::Over:
      Edit1->SetText(Panel_s1->Caption());
      Edit2->SetText(Panel_s2->Caption());
      Panel2->SetColor(Panel4->Color());
      if (HandOverCapture(sampled)) return;
      if (!RestRecorded) RecordCapture(Panel2->Color(), sampled);
      if (sampled.x != CaptureX || sampled.y != CaptureY) {
        StillTicks = 0;
        CaptureX = sampled.x;
        CaptureY = sampled.y;
      }
      break;
  }

  ShowLoupeAt(sampled, square, RestProgress(StillTicks, captureTicks));

  const double shown = RestSecondsLeft(CaptureDelay, StillTicks, captureTicks);
  const char separator = DecimalSeparator();
  if (shown != TimeLeftValue || separator != TimeLeftSeparator) {
    TimeLeftText = FormatFixed31(shown, separator) + " s";
    TimeLeftValue = shown;
    TimeLeftSeparator = separator;
  }
  Label_temps->SetCaption(TimeLeftText);
}

}  // namespace vermandol
