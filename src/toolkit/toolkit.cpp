/*
 * Holds the toolkit's logic that needs no window system: the colour dialog's custom colours as
 * text, and the path of messages and errors to the screen. Execute turns the CustomColors lines
 * into numbers, passes them to the backend's Run and writes them back only after it returns true.
 * An exception caught by Guard goes through ShowException and ShowMessage to the hook, if one is
 * set, or else to the backend's ShowMessageBox.
 */
#include "toolkit/toolkit.h"

#include <cctype>
#include <string_view>
#include <utility>

#include "runtime/convert.h"
#include "runtime/format.h"

namespace vermandol::tk {
namespace {

constexpr int kCustomColorCount = 16;

std::string CustomColorName(int index) { return "Color" + std::string(1, char('A' + index)); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // The cast matters where char is signed: toupper is undefined for negative values, which bytes
    // above 127 would become.
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The first line whose name (the text before its first "=") is `name`, ignoring case.
std::vector<std::string>::iterator FindLine(std::vector<std::string>& lines,
                                            std::string_view name) {
  for (auto it = lines.begin(); it != lines.end(); ++it) {
    const std::size_t equals = it->find('=');
    const std::string_view lineName = equals == std::string::npos
                                          ? std::string_view(*it)
                                          : std::string_view(*it).substr(0, equals);
    if (EqualsIgnoringCase(lineName, name)) return it;
  }
  return lines.end();
}

}  // namespace

bool ColorDialog::Execute() {
  std::array<std::uint32_t, kCustomColorCount> custom{};
  for (int n = 0; n < kCustomColorCount; ++n) {
    // Stays as "no colour" when the line is missing or has nothing after its "=".
    custom[n] = 0xFFFFFFFFu;
    const auto line = FindLine(CustomColors, CustomColorName(n));
    if (line == CustomColors.end()) continue;
    const std::size_t equals = line->find('=');
    const std::string value =
        equals == std::string::npos ? std::string() : line->substr(equals + 1);
    // The "$" marks hexadecimal: "ColorA=8000000F" gives custom[0] = 0x8000000F.
    if (!value.empty()) custom[n] = static_cast<std::uint32_t>(StrToInt("$" + value));
  }

  // A system-colour reference in Color is replaced by a plain colour after OK, and kept on cancel.
  ColorRef color = Resolve(Color);
  if (!Run(color, custom, Options)) return false;

  Color = color;
  for (int n = 0; n < kCustomColorCount; ++n) {
    const std::string name = CustomColorName(n);
    const std::string line = name + "=" + FormatHex(custom[n], 6);
    // Known names are replaced in place and new ones appended, so unrelated lines survive.
    const auto existing = FindLine(CustomColors, name);
    if (existing != CustomColors.end()) {
      *existing = line;
    } else {
      CustomColors.push_back(line);
    }
  }
  return true;
}

void Toolkit::ShowMessage(const MessageBoxRequest& request) {
  MessageBoxRequest shown = request;
  if (shown.caption.empty()) shown.caption = Title();
  if (m_messageBoxHook) {
    m_messageBoxHook(shown);
  } else {
    ShowMessageBox(shown);
  }
}

void Toolkit::SetMessageBoxHook(std::function<void(const MessageBoxRequest&)> hook) {
  m_messageBoxHook = std::move(hook);
}

void Toolkit::ShowException(const std::exception& error) {
  // Guard is noexcept: nothing may leave the error display, not even its own failure.
  try {
    const std::string text = ErrorDisplayText(error.what());
    // A box with this text still open (a tick failing again inside the box's own loop): the
    // user already sees it.
    if (m_openErrors.count(text) != 0) return;
    const auto open = m_openErrors.insert(text);
    // Removes the entry even when ShowMessage throws; otherwise this text would be suppressed from
    // then on. The iterator stays valid while nested errors insert their own texts.
    struct Closed {
      std::multiset<std::string>& boxes;
      std::multiset<std::string>::iterator entry;
      ~Closed() { boxes.erase(entry); }
    } closed{m_openErrors, open};
    ShowMessage({text, Title(), MessageIcon::Error});
  } catch (...) {
  }
}

}  // namespace vermandol::tk
