#pragma once
#include <vector>

#include "toolkit/toolkit.h"

namespace vermandol::test {

// An overlay that stands where the window placed it, as the window system shows it, for the
// fake screen to draw: what the window asked of it is recorded. The toolkits' own overlays are
// tested with the toolkits.
class FakeOverlay final : public tk::Overlay {
 public:
  double factor = 1.0;
  int pictures = 0;
  std::vector<Rect> places;  // as placed, with the last picture's size
  int settles = 0;
  tk::PixelImage last;

  double FactorAt(int, int) const override { return factor; }
  void SetPicture(const tk::PixelImage& picture) override {
    ++pictures;
    last = picture;
  }
  void Place(int left, int top) override {
    places.push_back({left, top, last.width, last.height});
    m_shown = true;
  }
  void Hide() override { m_shown = false; }
  Rect Covered() const override { return m_shown ? places.back() : Rect{}; }
  void Settle() override { ++settles; }

 private:
  bool m_shown = false;
};

}  // namespace vermandol::test
