#include <memory>

#include "toolkit/win32/win32_toolkit.h"

namespace vermandol::tk::win32 {
namespace {

// To be done: the loupe's window on Win32 (a layered-free WS_EX_TOPMOST | WS_EX_TOOLWINDOW |
// WS_EX_NOACTIVATE | WS_EX_TRANSPARENT popup, kept out of screen capture with
// SetWindowDisplayAffinity(WDA_EXCLUDEFROMCAPTURE), drawn with SetDIBitsToDevice at the DPI of
// its monitor). Until then the Windows program shows no loupe: it keeps nothing and covers
// nothing. Also to be done there: the form's OnKeyPreview (every WM_KEYDOWN of its controls,
// before them), which the Windows forms do not deliver yet.
class PendingOverlay final : public Overlay {
 public:
  double FactorAt(int, int) const override { return 1.0; }
  void SetPicture(const PixelImage&) override {}
  void Place(int, int) override {}
  void Hide() override {}
  Rect Covered() const override { return {}; }
  void Settle() override {}
};

}  // namespace

std::unique_ptr<Overlay> Win32Toolkit::CreateOverlay() {
  return std::make_unique<PendingOverlay>();
}

}  // namespace vermandol::tk::win32
