#pragma once
#include "colour/colorref.h"

namespace vermandol::os {

// One channel of a TrueColor visual: where its bits lie in a pixel, found from the visual's mask.
class PixelChannel {
 public:
  explicit PixelChannel(unsigned long mask = 0);

  // The channel's 8 bits in `pixel`: a narrower channel is widened to 16 bits as X itself
  // reports colours, then its high byte taken; a wider one keeps its high 8 bits. 0 for a mask
  // without bits, so that a visual that gives a channel none cannot stop the program.
  int Value(unsigned long pixel) const;

 private:
  unsigned long m_mask = 0;
  int m_shift = 0;
  int m_bits = 0;
};

// The three channels of a TrueColor visual, from its red, green and blue masks.
struct TrueColorChannels {
  PixelChannel red, green, blue;

  ColorRef ColourOf(unsigned long pixel) const {
    return MakeColorRef(red.Value(pixel), green.Value(pixel), blue.Value(pixel));
  }
};

}  // namespace vermandol::os
