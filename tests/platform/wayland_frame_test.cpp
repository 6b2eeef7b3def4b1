/*
 * Checks how single pixels, the cursor position and the image itself are taken out of stream
 * buffers that lie in plain memory, with no stream running. The pixel tests turn a format code
 * into a PixelLayout, put it into a FrameView with a pointer, a size and a stride, and read single
 * points through it. The buffer tests fill a synthetic buffer, alter its chunk, header or cursor
 * fields and hand it to CursorFromBuffer or FrameFromBuffer. A view only points at its bytes, so
 * the memory behind it has to outlive the reads.
 */
#include <gtest/gtest.h>
#include <spa/buffer/buffer.h>
#include <spa/buffer/meta.h>
#include <spa/param/video/raw.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "platform/wayland/frame_pixels.h"
#include "platform/wayland/stream_buffer.h"
#include "synthetic_stream_buffer.h"
#include "unit_helpers.h"

namespace vermandol::os {
namespace {

using test::Colour;

// A 3 x 2 frame of the given format whose rows are padded to `stride` with 0xEE, so a read that
// ignores the stride or the pixel size picks up padding or a neighbour.
struct TestFrame {
  std::vector<std::uint8_t> bytes;
  // Points into `bytes`, so a copy of a TestFrame would still refer to the first one's memory.
  FrameView view;

  TestFrame(std::uint32_t format, std::size_t stride) {
    // Dereferenced unchecked: the format has to be one that has a layout.
    const PixelLayout layout = *LayoutOfVideoFormat(format);
    // The stride has to cover three pixels; with less, the last pixel of row 1 would be written
    // past the end of the vector.
    bytes.assign(stride * 2, 0xEE);
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 3; ++x) {
        std::uint8_t* pixel =
            bytes.data() + y * stride + static_cast<std::size_t>(x) * layout.bytesPerPixel;
        // Every pixel distinct: red from x, green from y, blue fixed; the fourth byte 0x11.
        for (int i = 0; i < layout.bytesPerPixel; ++i) pixel[i] = 0x11;
        pixel[layout.red] = static_cast<std::uint8_t>(0x10 * (x + 1));
        pixel[layout.green] = static_cast<std::uint8_t>(0x40 + y);
        pixel[layout.blue] = 0xC8;
      }
    view = {bytes.data(), 3, 2, stride, layout};
  }
};

TEST(WaylandFramePixelsTest, EachFormatReadsItsOwnByteOrder) {
  struct Case {
    const char* name;
    std::uint32_t format;
    std::vector<std::uint8_t> bytes;  // one pixel as it lies in memory
    ColorRef expected;
  };
  // The cases spell out the same colour and differ in byte order; the fourth byte, where there is
  // one, varies and must not reach the result.
  const Case cases[] = {
      {"BGRx", SPA_VIDEO_FORMAT_BGRx, {0x03, 0x02, 0x01, 0x00}, MakeColorRef(1, 2, 3)},
      {"BGRA", SPA_VIDEO_FORMAT_BGRA, {0x03, 0x02, 0x01, 0xFF}, MakeColorRef(1, 2, 3)},
      {"RGBx", SPA_VIDEO_FORMAT_RGBx, {0x01, 0x02, 0x03, 0x00}, MakeColorRef(1, 2, 3)},
      {"RGBA", SPA_VIDEO_FORMAT_RGBA, {0x01, 0x02, 0x03, 0x80}, MakeColorRef(1, 2, 3)},
      {"xRGB", SPA_VIDEO_FORMAT_xRGB, {0x00, 0x01, 0x02, 0x03}, MakeColorRef(1, 2, 3)},
      {"ARGB", SPA_VIDEO_FORMAT_ARGB, {0xFF, 0x01, 0x02, 0x03}, MakeColorRef(1, 2, 3)},
      {"xBGR", SPA_VIDEO_FORMAT_xBGR, {0x00, 0x03, 0x02, 0x01}, MakeColorRef(1, 2, 3)},
      {"ABGR", SPA_VIDEO_FORMAT_ABGR, {0xFF, 0x03, 0x02, 0x01}, MakeColorRef(1, 2, 3)},
      {"RGB", SPA_VIDEO_FORMAT_RGB, {0x01, 0x02, 0x03}, MakeColorRef(1, 2, 3)},
      {"BGR", SPA_VIDEO_FORMAT_BGR, {0x03, 0x02, 0x01}, MakeColorRef(1, 2, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto layout = LayoutOfVideoFormat(c.format);
    ASSERT_TRUE(layout.has_value());
    // The sample's length is the expected pixel size: 3 for RGB and BGR, 4 for the others.
    EXPECT_EQ(layout->bytesPerPixel, static_cast<int>(c.bytes.size()));
    EXPECT_EQ(VideoFormatName(c.format), c.name);
    // The one row is one pixel long, so the pixel's size is also the stride.
    const FrameView frame{c.bytes.data(), 1, 1, c.bytes.size(), *layout};
    EXPECT_EQ(Colour{ReadFramePixel(frame, 0, 0)}, Colour{c.expected});
  }
}

TEST(WaylandFramePixelsTest, FormatsWithoutAKnownLayoutAreRefused) {
  for (std::uint32_t format : {SPA_VIDEO_FORMAT_UNKNOWN, SPA_VIDEO_FORMAT_NV12,
                               SPA_VIDEO_FORMAT_I420, SPA_VIDEO_FORMAT_xRGB_210LE}) {
    SCOPED_TRACE(format);
    EXPECT_FALSE(LayoutOfVideoFormat(format).has_value());
    EXPECT_FALSE(VideoFormatName(format).empty());
  }
}

TEST(WaylandFramePixelsTest, RowsFollowTheStrideAndPixelsTheirSize) {
  for (std::uint32_t format :
       {SPA_VIDEO_FORMAT_BGRx, SPA_VIDEO_FORMAT_RGBA, SPA_VIDEO_FORMAT_RGB}) {
    SCOPED_TRACE(VideoFormatName(format));
    // Stride 16 leaves padding in each format: 4 bytes after three 4-byte pixels, 7 after three
    // 3-byte ones.
    const TestFrame frame(format, 16);
    EXPECT_EQ(Colour{ReadFramePixel(frame.view, 0, 0)}, Colour{MakeColorRef(0x10, 0x40, 0xC8)});
    EXPECT_EQ(Colour{ReadFramePixel(frame.view, 2, 0)}, Colour{MakeColorRef(0x30, 0x40, 0xC8)});
    EXPECT_EQ(Colour{ReadFramePixel(frame.view, 1, 1)}, Colour{MakeColorRef(0x20, 0x41, 0xC8)});
    EXPECT_EQ(Colour{ReadFramePixel(frame.view, 2, 1)}, Colour{MakeColorRef(0x30, 0x41, 0xC8)});
  }
}

TEST(WaylandFramePixelsTest, PointsOutsideTheFrameHaveNoPixel) {
  // Stride 12 is exactly three pixels, so without a bounds check (3, 0) would read the bytes of
  // (0, 1) and give a plausible colour.
  const TestFrame frame(SPA_VIDEO_FORMAT_BGRx, 12);
  const Point outside[] = {{-1, 0},      {0, -1},     {3, 0}, {0, 2}, {3, 2}, {INT_MIN, INT_MIN},
                           {INT_MAX, 0}, {0, INT_MAX}};
  for (const Point p : outside) {
    SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
    EXPECT_EQ(Colour{ReadFramePixel(frame.view, p.x, p.y)}, Colour{CLR_INVALID});
  }
  EXPECT_EQ(Colour{ReadFramePixel(FrameView{}, 0, 0)}, Colour{CLR_INVALID});
}

using TestBuffer = test::SyntheticStreamBuffer;

// Bytes per pixel, then the offsets of red, green and blue within the pixel.
constexpr PixelLayout kBgrx{4, 2, 1, 0};

TEST(WaylandStreamBufferTest, TheCursorComesFromItsMetadata) {
  TestBuffer buffer(64);
  buffer.cursor.id = 1;
  buffer.cursor.position = {812, 7};
  CursorUpdate update = CursorFromBuffer(buffer.buffer);
  EXPECT_EQ(update.kind, CursorUpdate::Kind::At);
  EXPECT_EQ(update.position, (Point{812, 7}));

  // Id 0: hidden, or on another monitor.
  buffer.cursor.id = 0;
  EXPECT_EQ(CursorFromBuffer(buffer.buffer).kind, CursorUpdate::Kind::Unknown);

  // A buffer that carries no cursor metadata gives None, kept apart from the Unknown that id 0
  // gives.
  TestBuffer noCursor(64, false);
  EXPECT_EQ(CursorFromBuffer(noCursor.buffer).kind, CursorUpdate::Kind::None);
}

TEST(WaylandStreamBufferTest, AFrameLiesWithinItsBuffer) {
  // 4 x 2 BGRx, rows of 20 bytes, starting 8 bytes in.
  TestBuffer buffer(8 + 20 + 16);
  buffer.chunk.offset = 8;
  buffer.chunk.stride = 20;
  buffer.memory[8 + 20 + 3 * 4 + 2] = 0x7F;  // red of (3, 1)
  const auto frame = FrameFromBuffer(buffer.buffer, 4, 2, kBgrx);
  ASSERT_TRUE(frame.has_value());
  EXPECT_EQ(frame->stride, 20u);
  EXPECT_EQ(Colour{ReadFramePixel(*frame, 3, 1)}, Colour{MakeColorRef(0x7F, 0, 0)});

  // Without a stride the rows are packed.
  TestBuffer packed(32);
  const auto packedFrame = FrameFromBuffer(packed.buffer, 4, 2, kBgrx);
  ASSERT_TRUE(packedFrame.has_value());
  // 4 pixels of 4 bytes.
  EXPECT_EQ(packedFrame->stride, 16u);
}

TEST(WaylandStreamBufferTest, BuffersWithoutAUsableImageGiveNoFrame) {
  struct Case {
    const char* name;
    void (*spoil)(TestBuffer&);
  };
  // Stride 12 is less than the 16 bytes of a row. Stride 17 needs 17 + 16 = 33 bytes and offset 4
  // needs 4 + 32 = 36, both more than the 32 there are.
  const Case cases[] = {
      {"cursor-only update", [](TestBuffer& b) { b.chunk.size = 0; }},
      {"corrupted chunk", [](TestBuffer& b) { b.chunk.flags = SPA_CHUNK_FLAG_CORRUPTED; }},
      {"corrupted header", [](TestBuffer& b) { b.header.flags = SPA_META_HEADER_FLAG_CORRUPTED; }},
      {"not mapped", [](TestBuffer& b) { b.data.data = nullptr; }},
      {"stride below a row", [](TestBuffer& b) { b.chunk.stride = 12; }},
      {"negative stride", [](TestBuffer& b) { b.chunk.stride = -16; }},
      {"rows beyond the memory", [](TestBuffer& b) { b.chunk.stride = 17; }},
      {"offset pushes it out", [](TestBuffer& b) { b.chunk.offset = 4; }},
      {"no data block", [](TestBuffer& b) { b.buffer.n_datas = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new buffer for each case, so that one case's damage cannot make the next one pass.
    TestBuffer buffer(32);  // exactly 4 x 2 BGRx
    c.spoil(buffer);
    EXPECT_FALSE(FrameFromBuffer(buffer.buffer, 4, 2, kBgrx).has_value());
  }
}

}  // namespace
}  // namespace vermandol::os
