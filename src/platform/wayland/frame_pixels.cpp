/*
 * Maps PipeWire's raw video formats to byte offsets and uses those offsets to read one pixel
 * straight from a frame in memory. The layout found for a format travels inside the frame view, so
 * the reader needs no knowledge of formats. A format without a layout can still be named for an
 * error message.
 */
#include "platform/wayland/frame_pixels.h"

#include <spa/param/video/raw.h>

namespace vermandol::os {

std::optional<PixelLayout> LayoutOfVideoFormat(std::uint32_t format) {
  // The names give the bytes in memory order.
  switch (format) {
    // Memory order B, G, R, x puts red at byte 2, green at 1 and blue at 0. The fourth byte is not
    // read, so the alpha variant shares the layout.
    case SPA_VIDEO_FORMAT_BGRx:
    case SPA_VIDEO_FORMAT_BGRA:
      return PixelLayout{4, 2, 1, 0};
    case SPA_VIDEO_FORMAT_RGBx:
    case SPA_VIDEO_FORMAT_RGBA:
      return PixelLayout{4, 0, 1, 2};
    case SPA_VIDEO_FORMAT_xRGB:
    case SPA_VIDEO_FORMAT_ARGB:
      return PixelLayout{4, 1, 2, 3};
    case SPA_VIDEO_FORMAT_xBGR:
    case SPA_VIDEO_FORMAT_ABGR:
      return PixelLayout{4, 3, 2, 1};
    case SPA_VIDEO_FORMAT_RGB:
      return PixelLayout{3, 0, 1, 2};
    case SPA_VIDEO_FORMAT_BGR:
      return PixelLayout{3, 2, 1, 0};
    default:
      return std::nullopt;
  }
}

std::string VideoFormatName(std::uint32_t format) {
  switch (format) {
    case SPA_VIDEO_FORMAT_BGRx:
      return "BGRx";
    case SPA_VIDEO_FORMAT_BGRA:
      return "BGRA";
    case SPA_VIDEO_FORMAT_RGBx:
      return "RGBx";
    case SPA_VIDEO_FORMAT_RGBA:
      return "RGBA";
    case SPA_VIDEO_FORMAT_xRGB:
      return "xRGB";
    case SPA_VIDEO_FORMAT_ARGB:
      return "ARGB";
    case SPA_VIDEO_FORMAT_xBGR:
      return "xBGR";
    case SPA_VIDEO_FORMAT_ABGR:
      return "ABGR";
    case SPA_VIDEO_FORMAT_RGB:
      return "RGB";
    case SPA_VIDEO_FORMAT_BGR:
      return "BGR";
    case SPA_VIDEO_FORMAT_xRGB_210LE:
      return "xRGB_210LE";
    case SPA_VIDEO_FORMAT_xBGR_210LE:
      return "xBGR_210LE";
    case SPA_VIDEO_FORMAT_RGBx_102LE:
      return "RGBx_102LE";
    case SPA_VIDEO_FORMAT_BGRx_102LE:
      return "BGRx_102LE";
    case SPA_VIDEO_FORMAT_NV12:
      return "NV12";
    case SPA_VIDEO_FORMAT_I420:
      return "I420";
    case SPA_VIDEO_FORMAT_YUY2:
      return "YUY2";
    default:
      // \xB0 is the degree sign in Windows-1252, the encoding of the failure message this text is
      // joined to.
      return "n\xB0 " + std::to_string(format);
  }
}

ColorRef ReadFramePixel(const FrameView& frame, int x, int y) {
  if (frame.data == nullptr || x < 0 || y < 0 || x >= frame.width || y >= frame.height)
    return CLR_INVALID;
  // With a stride of 7680 and 4 bytes per pixel, (10, 2) lies at 15360 + 40 = 15400.
  const std::uint8_t* pixel = frame.data + static_cast<std::size_t>(y) * frame.stride +
                              static_cast<std::size_t>(x) * frame.layout.bytesPerPixel;
  return MakeColorRef(pixel[frame.layout.red], pixel[frame.layout.green], pixel[frame.layout.blue]);
}

}  // namespace vermandol::os
