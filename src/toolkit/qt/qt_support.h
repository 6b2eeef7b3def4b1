#pragma once
#include <QColor>
#include <QFont>
#include <QString>
#include <cstdint>
#include <string>

#include "colour/colorref.h"
#include "toolkit/toolkit.h"

class QKeyEvent;
class QPainter;
class QRect;

namespace vermandol::tk::qt {

// Texts cross the Qt boundary here: Windows-1252 bytes inside, Unicode in Qt.
QString FromCp(const std::string& text);
std::string ToCp(const QString& text);
QChar FromCpChar(char ch);

// A control colour as painted now: a plain colour as it is, a system-colour reference as the
// matching colour of the application's current palette.
QColor ResolveColor(TColor color);
ColorRef ToColorRef(const QColor& color);
QColor FromColorRef(ColorRef color);

// Windows font names map to their metric-compatible Liberation faces; heights are pixels.
QFont ToQFont(const Font& font);

// Windows virtual-key code of a key event: Enter and keypad Enter give VK_RETURN.
std::uint16_t VirtualKeyOf(const QKeyEvent& event);
ShiftState ShiftOf(Qt::KeyboardModifiers modifiers);
bool MouseButtonOf(Qt::MouseButton qtButton, MouseButton& button);

// Windows' two-pixel sunken client edge and one-pixel raised bevel.
void DrawSunkenEdge(QPainter& painter, const QRect& rect);
void DrawRaisedBevel(QPainter& painter, const QRect& rect);

}  // namespace vermandol::tk::qt
