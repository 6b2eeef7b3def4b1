#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "toolkit/toolkit.h"

namespace vermandol::test {

// The toolkit's real overlay, with a record of what the window asked of it.
class RecordingOverlay final : public tk::Overlay {
 public:
  explicit RecordingOverlay(std::unique_ptr<tk::Overlay> real) : m_real(std::move(real)) {}

  int pictures = 0;
  std::vector<Rect> places;  // as placed, with the last picture's size
  int hides = 0;
  int settles = 0;
  tk::PixelImage last;

  double FactorAt(int x, int y) const override { return m_real->FactorAt(x, y); }
  void SetPicture(const tk::PixelImage& picture) override {
    ++pictures;
    last = picture;
    m_real->SetPicture(picture);
  }
  void Place(int left, int top) override {
    places.push_back({left, top, last.width, last.height});
    m_real->Place(left, top);
  }
  void Hide() override {
    ++hides;
    m_real->Hide();
  }
  Rect Covered() const override { return m_real->Covered(); }
  void Settle() override {
    ++settles;
    m_real->Settle();
  }

 private:
  std::unique_ptr<tk::Overlay> m_real;
};

}  // namespace vermandol::test
