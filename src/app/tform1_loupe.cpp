#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/tform1.h"
#include "colour/formats.h"
#include "colour/notation.h"
#include "loupe/loupe_layout.h"
#include "loupe/loupe_place.h"
#include "loupe/session_keys.h"
#include "loupe/square_average.h"
#include "settings/settings_entries.h"
#include "settings/settings_file.h"

namespace vermandol {
namespace {

using Outcome = PickSession::Outcome;

// What the loupe writes for a pixel that lies on no monitor.
constexpr const char* kNoColourText = "--";

}  // namespace

const LoupeView* TForm1::ShownLoupe() const {
  return m_loupePlaced && m_loupeView ? &*m_loupeView : nullptr;
}

void TForm1::FormKeyPreview(std::uint16_t& key, char typed, tk::ShiftState shift) {
  const SessionKey meaning = SessionKeyOf(key, typed);
  // Outside a pick session, the window's keys stay the fields' own but for F2.
  if (meaning == SessionKey::None || (!m_session && meaning != SessionKey::ToggleLoupe)) return;
  SessionKeyDown(std::exchange(key, 0), typed, shift.shift);
}

void TForm1::SessionKeyDown(std::uint16_t key, char typed, bool shift) {
  if (key == 0) return;
  const SessionKey meaning = SessionKeyOf(key, typed);
  if (m_session) {
    Act(m_session->Key(meaning, shift));
  } else if (meaning == SessionKey::ToggleLoupe) {
    ToggleLoupe();
  }
}

void TForm1::SessionClick() {
  if (m_session) Act(m_session->Click());
}

void TForm1::SessionWheel(int notches) {
  if (m_session) Act(m_session->Wheel(notches));
}

void TForm1::PointerMoved(os::Point pointer) {
  if (OverWindow(pointer)) {
    HideLoupe();
    if (m_session) TakeSessionInput(false);
    return;
  }
  if (m_session) {
    TakeSessionInput(true);
    m_session->PointerAt(pointer);
    pointer = m_session->Sampled();
  }
  // While a field pauses the sampling, the loupe rests too.
  if (!m_loupeShown || !Timer1->Enabled()) return;
  const os::Point sampled = SampledPixel(pointer);
  if (const std::optional<Square> square = ReadSquare(sampled)) ShowLoupeAt(sampled, *square, 0);
}

void TForm1::Act(const PickSession::Action& action) {
  switch (action.outcome) {
    case Outcome::Nudged:
      if (action.movePointer) m_platform.SetCursorPos(action.movePointer->x, action.movePointer->y);
      RefreshLoupe();
      break;
    case Outcome::Capture:
      CaptureNow();
      break;
    case Outcome::Cancel:
      // Closed before a capture: nothing is printed, nothing copied.
      m_form->Close();
      break;
    case Outcome::Zoomed:
      m_loupeZoom = m_session->Zoom();
      m_loupeZoomChanged = true;
      RefreshLoupe();
      break;
    case Outcome::ToggleLoupe:
      ToggleLoupe();
      break;
    case Outcome::None:
      break;
  }
}

bool TForm1::CaptureNow() {
  os::Point pointer;
  // Never the window's own pixels, as the tick never captures them.
  if (!m_platform.GetCursorPos(pointer) || OverWindow(pointer)) return false;
  m_session->PointerAt(pointer);
  const os::Point sampled = SampledPixel(m_session->Sampled());
  const std::optional<Square> square = ReadSquare(sampled);
  if (!square) {
    // The loupe stood there a moment ago: the next tick captures, from the screen without it.
    m_captureAtNextTick = true;
    return false;
  }
  const ColorRef colour = square->colour;
  Edit1->SetText(RgbText(colour));
  Edit2->SetText(HexText(colour));
  // CLR_INVALID has all bits set, so a point without a pixel is captured as white.
  Panel2->SetColor(MakeColorRef(GetRed(colour), GetGreen(colour), GetBlue(colour)));
  HandOverCapture(sampled);
  return true;
}

bool TForm1::HandOverCapture(os::Point sampled) {
  auto handOver = std::exchange(m_environment.onFirstCapture, nullptr);
  if (!handOver) return false;
  // The pick records its colour where it ends.
  RestRecorded = true;
  handOver(Panel2->Color(), sampled);
  m_form->Close();
  return true;
}

void TForm1::RefreshLoupe() {
  os::Point pointer;
  if (m_platform.GetCursorPos(pointer)) PointerMoved(pointer);
}

void TForm1::ToggleLoupe() {
  m_loupeShown = !m_loupeShown;
  WriteSettingLine(std::string(m_loupeShown ? kLoupeShown : ""), SettingsPath,
                   GetSettingEntry(SettingId::Loupe).line);
  FollowPointer();
  if (m_loupeShown) {
    RefreshLoupe();
  } else {
    HideLoupe();
  }
}

void TForm1::FollowPointer() {
  const bool wanted = m_loupeShown || m_session.has_value();
  if (wanted == m_following) return;
  if (!wanted) {
    m_platform.FollowPointer({});
    m_following = false;
    return;
  }
  // Where the platform cannot tell the moves, the loupe follows at each tick.
  m_following = m_platform.FollowPointer(
      [this](os::Point pointer) { m_toolkit.Guard([&] { PointerMoved(pointer); }); });
}

void TForm1::TakeSessionInput(bool outside) {
  if (!outside) {
    if (m_inputTaken) m_platform.ReleaseInput();
    m_inputTaken = false;
    return;
  }
  if (m_inputTaken) return;
  os::SessionInput input;
  input.keyDown = [this](std::uint16_t key, char typed, bool shift) {
    m_toolkit.Guard([&] { SessionKeyDown(key, typed, shift); });
  };
  input.leftClick = [this] { m_toolkit.Guard([&] { SessionClick(); }); };
  input.wheel = [this](int notches) { m_toolkit.Guard([&] { SessionWheel(notches); }); };
  m_inputTaken = m_platform.TakeInput(input);
}

void TForm1::EndLoupe() {
  HideLoupe();
  TakeSessionInput(false);
  if (m_following) m_platform.FollowPointer({});
  m_following = false;
}

std::optional<TForm1::Square> TForm1::ReadSquare(os::Point sampled) {
  Square square;
  const int average = m_environment.average;
  square.side = m_loupeShown ? LoupeSide(m_loupeZoom, average) : average;
  if (square.side <= 1) {
    // One pixel, as without the loupe and the average.
    square.colour = ReadScreenPixel(sampled.x, sampled.y);
    square.cells = {square.colour};
    return square;
  }
  const os::Rect read = SquareAround(sampled, square.side);
  if (KeepLoupeOff(read, sampled)) return std::nullopt;
  square.cells = m_platform.ReadScreenRect(read);
  square.colour = AverageOfSquare(square.cells, square.side, average);
  return square;
}

bool TForm1::KeepLoupeOff(const os::Rect& read, os::Point sampled) {
  if (m_overlay == nullptr || !m_loupePlaced) return false;
  if (!Overlaps(m_platform.WindowToScreen(m_overlay->Covered()), read)) return false;
  const std::optional<os::Rect> place =
      m_loupeView ? LoupePlace(sampled, m_loupeView->side) : std::nullopt;
  if (place && !Overlaps(*place, read)) {
    const os::Rect window = m_platform.ScreenToWindow(*place);
    m_overlay->Place(window.left, window.top);
    m_loupePlaced = place;
  } else {
    HideLoupe();
  }
  m_overlay->Settle();
  return true;
}

std::optional<os::Rect> TForm1::LoupePlace(os::Point sampled, int side) const {
  const os::Rect monitor = m_platform.MonitorOf({sampled.x, sampled.y, 1, 1});
  // The picture's size in the screen's pixels, from the window's space it is laid out in.
  const os::Rect windowMonitor = m_platform.ScreenToWindow(monitor);
  const os::Rect size = m_platform.WindowToScreen(
      {windowMonitor.left, windowMonitor.top, m_loupeSize.width, m_loupeSize.height});
  return PlaceLoupe(sampled, side, {size.width, size.height}, monitor);
}

void TForm1::ShowLoupeAt(os::Point sampled, const Square& square, double rest) {
  if (!m_loupeShown) return;
  if (m_overlay == nullptr) m_overlay = m_toolkit.CreateOverlay();
  const os::Rect at = m_platform.ScreenToWindow({sampled.x, sampled.y, 1, 1});
  LoupeView view;
  view.zoom = m_loupeZoom;
  view.factor = m_overlay->FactorAt(at.left, at.top);
  view.side = square.side;
  view.cells = square.cells;
  view.average = m_environment.average;
  view.colour = square.colour;
  view.colourText = square.colour == CLR_INVALID
                        ? kNoColourText
                        : FormatColour(square.colour, m_environment.format);
  view.position = sampled;
  view.rest = rest;
  // At rest nothing changes, and nothing is drawn again.
  if (view != m_loupeView) {
    LoupePicture picture = DrawLoupe(view);
    m_loupeSize = {picture.width, picture.height};
    m_overlay->SetPicture({picture.width, picture.height, false, std::move(picture.pixels)});
    m_loupeView = std::move(view);
  }
  // At rest the place is the last one: the monitors are not asked again at each tick.
  const auto placedFor = std::make_tuple(sampled, square.side, m_loupeSize);
  if (m_loupePlaced && placedFor == m_loupePlacedFor) return;
  const std::optional<os::Rect> place = LoupePlace(sampled, square.side);
  if (!place) {
    HideLoupe();
    return;
  }
  m_loupePlacedFor = placedFor;
  if (place == m_loupePlaced) return;
  const os::Rect window = m_platform.ScreenToWindow(*place);
  m_overlay->Place(window.left, window.top);
  m_loupePlaced = place;
}

void TForm1::HideLoupe() {
  if (m_overlay != nullptr && m_loupePlaced) m_overlay->Hide();
  m_loupePlaced.reset();
}

}  // namespace vermandol
