/*
 * Translates between the toolkit's Windows-style values and Qt's: text, colours, fonts, key codes,
 * modifiers and mouse buttons, and draws the classic control edges. The conversions keep no state
 * of their own. System colours are looked up in a table and then in the application's palette at
 * each call, so a palette change shows at the next painting. The edge functions take their colours
 * by the same path.
 */
#include "toolkit/qt/qt_support.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <cstdlib>

#include "runtime/cp1252.h"

namespace vermandol::tk::qt {
namespace {

// One table row: the palette group and role that stand in for a system colour. ResolveColor uses
// the row's position as the colour index, so rows must keep their order, and the unused index 25
// needs its row to hold the later ones in place.
struct SystemColorRole {
  QPalette::ColorGroup group;
  QPalette::ColorRole role;
};

// Windows system colour indexes (COLOR_SCROLLBAR = 0 ... COLOR_MENUBAR = 30) and the palette
// roles that play the same part.
constexpr SystemColorRole kSystemColors[] = {
    {QPalette::Active, QPalette::Button},           // scroll bar
    {QPalette::Active, QPalette::Dark},             // desktop
    {QPalette::Active, QPalette::Highlight},        // active caption
    {QPalette::Inactive, QPalette::Mid},            // inactive caption
    {QPalette::Active, QPalette::Window},           // menu
    {QPalette::Active, QPalette::Base},             // window
    {QPalette::Active, QPalette::Shadow},           // window frame
    {QPalette::Active, QPalette::WindowText},       // menu text
    {QPalette::Active, QPalette::Text},             // window text
    {QPalette::Active, QPalette::HighlightedText},  // caption text
    {QPalette::Active, QPalette::Mid},              // active border
    {QPalette::Inactive, QPalette::Midlight},       // inactive border
    {QPalette::Active, QPalette::Dark},             // application workspace
    {QPalette::Active, QPalette::Highlight},        // highlight
    {QPalette::Active, QPalette::HighlightedText},  // highlighted text
    {QPalette::Active, QPalette::Button},           // button face
    {QPalette::Active, QPalette::Dark},             // button shadow
    {QPalette::Disabled, QPalette::Text},           // grey text
    {QPalette::Active, QPalette::ButtonText},       // button text
    {QPalette::Inactive, QPalette::WindowText},     // inactive caption text
    {QPalette::Active, QPalette::Light},            // button highlight
    {QPalette::Active, QPalette::Shadow},           // 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},         // 3-D light
    {QPalette::Active, QPalette::ToolTipText},      // tooltip text
    {QPalette::Active, QPalette::ToolTipBase},      // tooltip background
    {QPalette::Active, QPalette::Button},           // (unused index 25)
    {QPalette::Active, QPalette::Link},             // hot-tracked item
    {QPalette::Active, QPalette::Highlight},        // active caption gradient
    {QPalette::Inactive, QPalette::Mid},            // inactive caption gradient
    {QPalette::Active, QPalette::Highlight},        // menu highlight
    {QPalette::Active, QPalette::Window},           // menu bar
};

// System-colour references for the edges; the low byte is the row in kSystemColors. 0x14 is row
// 20, button highlight, and 0x10 is row 16, button shadow.
constexpr TColor kBtnHighlight = 0x80000014;
constexpr TColor kBtnShadow = 0x80000010;
constexpr TColor k3DDarkShadow = 0x80000015;
constexpr TColor k3DLight = 0x80000016;

}  // namespace

// Goes by way of UTF-8, the form that QString and std::string exchange; ToCp takes the same way
// back.
QString FromCp(const std::string& text) { return QString::fromStdString(Cp1252ToUtf8(text)); }

std::string ToCp(const QString& text) { return Utf8ToCp1252(text.toStdString()); }

// A conversion that yields no text gives the null QChar instead of reading past the end.
QChar FromCpChar(char ch) {
  const QString text = FromCp(std::string(1, ch));
  return text.isEmpty() ? QChar() : text.at(0);
}

// A plain colour skips the palette. An index outside the table gives black, so a stray reference
// never reads beyond the last row.
QColor ResolveColor(TColor color) {
  if (!IsSystemColor(color)) return FromColorRef(color);
  const int index = SystemColorIndex(color);
  if (index < 0 || index >= static_cast<int>(std::size(kSystemColors))) return QColor(Qt::black);
  const SystemColorRole& entry = kSystemColors[index];
  return QGuiApplication::palette().color(entry.group, entry.role);
}

// Carries red, green and blue only; an alpha value in the QColor is dropped.
ColorRef ToColorRef(const QColor& color) {
  return MakeColorRef(color.red(), color.green(), color.blue());
}

QColor FromColorRef(ColorRef color) {
  return QColor(GetRed(color), GetGreen(color), GetBlue(color));
}

// Names are compared without regard to case, and a family not listed here is passed to Qt
// unchanged. Only the name and height of the font are used: weight and slant are always set to
// normal.
QFont ToQFont(const Font& font) {
  QString family = FromCp(font.name);
  if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0 ||
      family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
      family.compare(QLatin1String("Microsoft Sans Serif"), Qt::CaseInsensitive) == 0) {
    family = QStringLiteral("Liberation Sans");
  } else if (family.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0) {
    family = QStringLiteral("Liberation Serif");
  } else if (family.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0) {
    family = QStringLiteral("Liberation Mono");
  }
  QFont result(family);
  // The hint guides Qt's choice of a substitute when the family is not installed.
  result.setStyleHint(QFont::SansSerif);
  // A negative height is the character height, which is what a pixel size means in Qt.
  result.setPixelSize(std::max(1, std::abs(font.height)));
  // The size above drops the sign, so -13 and 13 both give 13 pixels, and a height of 0 becomes 1
  // because Qt accepts only sizes above zero.
  result.setWeight(QFont::Normal);
  result.setItalic(false);
  return result;
}

// Runs of consecutive keys are computed first, the rest are looked up in the switch. A result of 0
// means that the key has no code here.
std::uint16_t VirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  // Qt reports a letter key by its capital whether or not Shift is held, and Windows codes for
  // letters are the capitals too.
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return static_cast<std::uint16_t>('A' + key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) {
    const int digit = key - Qt::Key_0;
    // Windows tells the two sets of digits apart, Qt only by a modifier: 5 on the keypad gives
    // 0x65, in the main row 0x35.
    return static_cast<std::uint16_t>((event.modifiers() & Qt::KeypadModifier) ? 0x60 + digit
                                                                               : '0' + digit);
  }
  // Both sides number the function keys without gaps, so F5 gives 0x70 + 4 = 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return static_cast<std::uint16_t>(0x70 + key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
    // Qt turns Shift+Tab into a key of its own; Windows sends Tab with Shift held, which ShiftOf
    // reports.
    case Qt::Key_Backtab:
      return 0x09;
    case Qt::Key_Clear:
      return 0x0C;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
      return 0x12;
    case Qt::Key_Pause:
      return 0x13;
    case Qt::Key_CapsLock:
      return 0x14;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Print:
      return 0x2C;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return 0x2E;
    case Qt::Key_Meta:
      return 0x5B;
    case Qt::Key_Menu:
      return 0x5D;
    // The arithmetic keys have separate keypad codes. An asterisk outside the keypad gives 0, as
    // no code is assigned to it here.
    case Qt::Key_Asterisk:
      return (event.modifiers() & Qt::KeypadModifier) ? 0x6A : 0;
    case Qt::Key_Plus:
      return (event.modifiers() & Qt::KeypadModifier) ? 0x6B : 0xBB;
    case Qt::Key_Minus:
      return (event.modifiers() & Qt::KeypadModifier) ? 0x6D : 0xBD;
    case Qt::Key_Period:
      return (event.modifiers() & Qt::KeypadModifier) ? 0x6E : 0xBE;
    case Qt::Key_Slash:
      return (event.modifiers() & Qt::KeypadModifier) ? 0x6F : 0xBF;
    case Qt::Key_NumLock:
      return 0x90;
    case Qt::Key_ScrollLock:
      return 0x91;
    // Punctuation is matched by the character Qt reports, not by the key's place. Equal gives the
    // same 0xBB as a plus outside the keypad, since Windows counts them as one key.
    case Qt::Key_Semicolon:
      return 0xBA;
    case Qt::Key_Equal:
      return 0xBB;
    case Qt::Key_Comma:
      return 0xBC;
    case Qt::Key_QuoteLeft:
      return 0xC0;
    case Qt::Key_BracketLeft:
      return 0xDB;
    case Qt::Key_Backslash:
      return 0xDC;
    case Qt::Key_BracketRight:
      return 0xDD;
    case Qt::Key_Apostrophe:
      return 0xDE;
    default:
      return 0;
  }
}

// Only these three modifiers are carried over; Meta and the keypad flag are dropped.
ShiftState ShiftOf(Qt::KeyboardModifiers modifiers) {
  ShiftState state;
  state.shift = modifiers.testFlag(Qt::ShiftModifier);
  state.ctrl = modifiers.testFlag(Qt::ControlModifier);
  state.alt = modifiers.testFlag(Qt::AltModifier);
  return state;
}

// False for further buttons, such as back and forward, and button is then left unchanged, so the
// caller must test the result before using it.
bool MouseButtonOf(Qt::MouseButton qtButton, MouseButton& button) {
  switch (qtButton) {
    case Qt::LeftButton:
      button = MouseButton::Left;
      return true;
    case Qt::RightButton:
      button = MouseButton::Right;
      return true;
    case Qt::MiddleButton:
      button = MouseButton::Middle;
      return true;
    default:
      return false;
  }
}

namespace {

// Draws a one-pixel ring just inside the rectangle, as QRect's right and bottom are its last
// pixels: 10 wide from 0 ends at 9. The second colour is drawn later and so takes the top right
// and bottom left corners. The pen stays changed, which is why the callers save and restore the
// painter.
void DrawEdge(QPainter& painter, const QRect& rect, const QColor& topLeft,
              const QColor& bottomRight) {
  painter.setPen(topLeft);
  painter.drawLine(rect.left(), rect.top(), rect.right(), rect.top());
  painter.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
  painter.setPen(bottomRight);
  painter.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
  painter.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
}

}  // namespace

void DrawSunkenEdge(QPainter& painter, const QRect& rect) {
  painter.save();
  DrawEdge(painter, rect, ResolveColor(kBtnShadow), ResolveColor(kBtnHighlight));
  // The second ring lies one pixel further in, so the edge takes two pixels on each side and
  // contents must start inside them.
  DrawEdge(painter, rect.adjusted(1, 1, -1, -1), ResolveColor(k3DDarkShadow),
           ResolveColor(k3DLight));
  painter.restore();
}

// The outer ring of the sunken edge with its two colours exchanged, light above and left, which
// makes the area seem to stand out.
void DrawRaisedBevel(QPainter& painter, const QRect& rect) {
  painter.save();
  DrawEdge(painter, rect, ResolveColor(kBtnHighlight), ResolveColor(kBtnShadow));
  painter.restore();
}

}  // namespace vermandol::tk::qt
