/*
 * Checks that an integer setting is found by name in the raw bytes of an XSETTINGS property, and
 * that malformed bytes give nothing. Property builds those bytes in either byte order: its calls
 * chain, each appending one setting and raising the count in the header. The tests compare
 * XSettingsInteger's answer on such bytes, whole, altered or cut short.
 */
#include "platform/x11/xsettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vermandol::os {
namespace {

// An _XSETTINGS_SETTINGS property, written as a manager writes it.
class Property {
 public:
  // The header is 12 bytes: the byte order, three unused bytes, the serial, and the count at
  // offset 8, which Counted relies on.
  explicit Property(bool bigEndian) : m_bigEndian(bigEndian) {
    m_bytes = {static_cast<std::uint8_t>(bigEndian ? 1 : 0), 0, 0, 0};
    Card32(7);  // serial
    Card32(0);  // settings, counted as they are added
  }

  Property& Integer(const std::string& name, std::int32_t value) {
    Head(0, name);
    Card32(static_cast<std::uint32_t>(value));
    return Counted();
  }
  Property& String(const std::string& name, std::string_view value) {
    Head(1, name);
    // The length is that of the text without its padding, so a reader has to round it up to reach
    // the next setting.
    Card32(static_cast<std::uint32_t>(value.size()));
    Padded(value);
    return Counted();
  }
  Property& Color(const std::string& name) {
    Head(2, name);
    // Four 16-bit channels; with all bits set they read the same in both byte orders.
    for (int i = 0; i < 8; ++i) m_bytes.push_back(0xFF);
    return Counted();
  }
  // Writes a setting without a value, for types whose size a reader cannot know.
  Property& Type(std::uint8_t type, const std::string& name) {
    Head(type, name);
    return Counted();
  }

  std::vector<std::uint8_t> Bytes() const { return m_bytes; }

 private:
  // Writes the part common to the settings: type, unused byte, 16-bit name length, padded name and
  // change serial. The value must follow at once, then Counted.
  void Head(std::uint8_t type, const std::string& name) {
    m_bytes.push_back(type);
    m_bytes.push_back(0);
    const auto length = static_cast<std::uint16_t>(name.size());
    if (m_bigEndian) {
      m_bytes.push_back(static_cast<std::uint8_t>(length >> 8));
      m_bytes.push_back(static_cast<std::uint8_t>(length & 0xFF));
    } else {
      m_bytes.push_back(static_cast<std::uint8_t>(length & 0xFF));
      m_bytes.push_back(static_cast<std::uint8_t>(length >> 8));
    }
    Padded(name);
    Card32(3);  // last change
  }
  void Padded(std::string_view text) {
    // Padding the whole buffer to a multiple of 4 also pads the text, since it starts on such a
    // boundary: 13 bytes get 3 zeros.
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
    while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
  }
  void Card32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
      const int shift = m_bigEndian ? 24 - 8 * i : 8 * i;
      m_bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }
  // Overwrites the count in place, in the property's byte order, so Bytes gives a consistent
  // property after any setting.
  Property& Counted() {
    const std::uint32_t count = ++m_count;
    for (int i = 0; i < 4; ++i) {
      const int shift = m_bigEndian ? 24 - 8 * i : 8 * i;
      m_bytes[8 + i] = static_cast<std::uint8_t>(count >> shift);
    }
    return *this;
  }

  bool m_bigEndian;
  std::uint32_t m_count = 0;
  std::vector<std::uint8_t> m_bytes;
};

constexpr char kTimeout[] = "Net/CursorBlinkTimeout";

TEST(XSettings, FindsTheIntegerOfThatNameBehindSettingsOfEveryType) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::optional<std::int32_t> found;
  };
  // Puts a string, a colour and an integer with a shorter, similar name first, so each must be
  // skipped by its right size to reach the 10.
  const auto typical = [](bool bigEndian) {
    return Property(bigEndian)
        .String("Net/ThemeName", "Adwaita")
        .Color("Gtk/Color")
        .Integer("Net/CursorBlinkTime", 1200)
        .Integer(kTimeout, 10)
        .Bytes();
  };
  std::vector<std::uint8_t> badOrder = typical(false);
  // Neither 0 nor 1, the two values the byte order can take.
  badOrder[0] = 'l';
  // The first setting of that name decides: when it is a string, the integer after it is not
  // taken. An unknown type ends the search, since the start of the next setting cannot be found.
  const Case cases[] = {
      {"least significant byte first", typical(false), 10},
      {"most significant byte first", typical(true), 10},
      {"a negative value", Property(false).Integer(kTimeout, -1).Bytes(), -1},
      {"not there", Property(false).Integer("Net/CursorBlinkTime", 1200).Bytes(), std::nullopt},
      {"a longer name", Property(false).Integer("Net/CursorBlinkTimeoutX", 5).Bytes(),
       std::nullopt},
      {"as a string", Property(false).String(kTimeout, "10").Integer(kTimeout, 4).Bytes(),
       std::nullopt},
      {"behind a type of no known size", Property(false).Type(7, "X").Integer(kTimeout, 4).Bytes(),
       std::nullopt},
      {"an unknown byte order", badOrder, std::nullopt},
      {"nothing", {}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(XSettingsInteger(c.bytes, kTimeout), c.found) << c.name;
  }
}

// A property cut anywhere, or one that counts more settings than it holds, gives nothing and
// reads nothing beyond its end (the sanitizers watch).
TEST(XSettings, ACutPropertyGivesNothing) {
  const std::vector<std::uint8_t> whole =
      Property(false).String("Net/ThemeName", "Adwaita").Integer(kTimeout, 10).Bytes();
  for (std::size_t size = 0; size < whole.size(); ++size) {
    // A copy of its own, not a view into the whole, so that a read past the cut leaves the
    // allocation and is noticed.
    const std::vector<std::uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(size));
    EXPECT_EQ(XSettingsInteger(cut, kTimeout), std::nullopt) << size << " bytes";
  }
  std::vector<std::uint8_t> overcounted = Property(false).Integer("Other", 1).Bytes();
  // Offset 8 is the count's lowest byte in this order, so 1 becomes 200. The wanted name is
  // absent, which drives the search on to the end of the data.
  overcounted[8] = 200;
  EXPECT_EQ(XSettingsInteger(overcounted, kTimeout), std::nullopt);
}

}  // namespace
}  // namespace vermandol::os
