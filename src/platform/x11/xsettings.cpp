#include "platform/x11/xsettings.h"

#include <cstddef>

namespace vermandol::os {
namespace {

// Reads the property front to back; every read past its end fails, and so does the rest.
class Reader {
 public:
  Reader(std::span<const std::uint8_t> data, bool bigEndian)
      : m_data(data), m_bigEndian(bigEndian) {}

  bool Skip(std::size_t count) {
    if (count > m_data.size() - m_at) return false;
    m_at += count;
    return true;
  }
  // Lengths are padded to the next multiple of four.
  bool SkipPadded(std::size_t count) { return Skip(count) && Skip((4 - count % 4) % 4); }

  template <class Value>
  bool Read(Value& value) {
    if (sizeof(Value) > m_data.size() - m_at) return false;
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < sizeof(Value); ++i) {
      const std::size_t byte = m_bigEndian ? i : sizeof(Value) - 1 - i;
      bits = bits << 8 | m_data[m_at + byte];
    }
    m_at += sizeof(Value);
    value = static_cast<Value>(bits);
    return true;
  }

  bool ReadText(std::size_t length, std::string_view& text) {
    if (length > m_data.size() - m_at) return false;
    text = {reinterpret_cast<const char*>(m_data.data() + m_at), length};
    return SkipPadded(length);
  }

 private:
  std::span<const std::uint8_t> m_data;
  std::size_t m_at = 0;
  bool m_bigEndian;
};

enum SettingType : std::uint8_t { kInteger = 0, kString = 1, kColor = 2 };

}  // namespace

std::optional<std::int32_t> XSettingsInteger(std::span<const std::uint8_t> data,
                                             std::string_view name) {
  // The byte order as X11 names it: LSBFirst (0) or MSBFirst (1).
  if (data.empty() || data[0] > 1) return std::nullopt;
  Reader reader(data, data[0] == 1);
  std::uint32_t serial = 0;
  std::uint32_t count = 0;
  if (!reader.Skip(4) || !reader.Read(serial) || !reader.Read(count)) return std::nullopt;
  for (std::uint32_t n = 0; n < count; ++n) {
    std::uint8_t type = 0;
    std::uint16_t nameLength = 0;
    std::string_view settingName;
    std::uint32_t lastChange = 0;
    if (!reader.Read(type) || !reader.Skip(1) || !reader.Read(nameLength) ||
        !reader.ReadText(nameLength, settingName) || !reader.Read(lastChange))
      return std::nullopt;
    switch (type) {
      case kInteger: {
        std::int32_t value = 0;
        if (!reader.Read(value)) return std::nullopt;
        if (settingName == name) return value;
        break;
      }
      case kString: {
        std::uint32_t length = 0;
        if (!reader.Read(length) || !reader.SkipPadded(length)) return std::nullopt;
        if (settingName == name) return std::nullopt;
        break;
      }
      case kColor:
        if (!reader.Skip(8) || settingName == name) return std::nullopt;
        break;
      default:
        // A type this format does not know: its size is unknown, and so is the rest.
        return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace vermandol::os
