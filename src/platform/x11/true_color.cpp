#include "platform/x11/true_color.h"

#include <bit>

namespace vermandol::os {

// Counted with <bit>, which shifts nothing past the pixel's width: a mask that reaches its top
// bit is read like any other.
PixelChannel::PixelChannel(unsigned long mask) : m_mask(mask) {
  if (mask == 0) return;
  m_shift = std::countr_zero(mask);
  m_bits = std::countr_one(mask >> m_shift);
}

int PixelChannel::Value(unsigned long pixel) const {
  if (m_bits == 0) return 0;
  const unsigned long v = (pixel & m_mask) >> m_shift;
  if (m_bits == 8) return static_cast<int>(v);
  if (m_bits > 8) return static_cast<int>(v >> (m_bits - 8));
  const unsigned long max = (1ul << m_bits) - 1;
  return static_cast<int>((v * 65535 / max) >> 8);
}

}  // namespace vermandol::os
