/*
 * Checks the rules by which captured frames, screen positions and keys are interpreted, on plain
 * values and without a compositor. The pixel tests build small frames in memory, or just their
 * dimensions, and look at single pixels or at the verdict on the frame. The layout tests go from a
 * point to its output, on to a pixel and back, and through the output transforms. The key tests
 * chain two functions, from keysym to virtual key to session key. Most tests walk a table, with a
 * trace that names the failing row.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "loupe/session_keys.h"
#include "platform/wlroots/keysym_keys.h"
#include "platform/wlroots/layout_space.h"
#include "platform/wlroots/shm_pixels.h"
#include "unit_helpers.h"

namespace vermandol::os {
namespace {

using test::Colour;

// The first character lands in the lowest byte, so "AB24" gives 0x34324241. The array length of 5
// counts the terminating null, so a code of another length does not compile.
constexpr std::uint32_t FourCc(const char (&c)[5]) {
  return static_cast<std::uint32_t>(c[0]) | static_cast<std::uint32_t>(c[1]) << 8 |
         static_cast<std::uint32_t>(c[2]) << 16 | static_cast<std::uint32_t>(c[3]) << 24;
}

// One pixel of each format, its bytes as they lie in memory, for the colour #123456 (10-bit
// channels 0x048, 0x0D1, 0x15A, which round to 0x12, 0x34, 0x56).
TEST(ShmPixelsTest, EachFormatGivesTheSameColour) {
  struct Case {
    const char* name;
    std::uint32_t format;
    std::vector<std::uint8_t> bytes;
  };
  const std::uint32_t r10 = 0x048, g10 = 0x0D1, b10 = 0x15A;
  // The two highest bits are alpha or padding and are set here, so a reader that let them leak
  // into a colour channel would fail.
  const std::uint32_t argb30 = 3U << 30 | r10 << 20 | g10 << 10 | b10;
  const std::uint32_t abgr30 = 3U << 30 | b10 << 20 | g10 << 10 | r10;
  // Splits the word by shifts, lowest byte first, so the bytes do not depend on the host's byte
  // order.
  const auto le = [](std::uint32_t word) {
    return std::vector<std::uint8_t>{
        static_cast<std::uint8_t>(word), static_cast<std::uint8_t>(word >> 8),
        static_cast<std::uint8_t>(word >> 16), static_cast<std::uint8_t>(word >> 24)};
  };
  // The names list the channels from the highest bits down, so the bytes in memory run the other
  // way: ARGB8888 lies as blue, green, red, alpha. ARGB8888 and XRGB8888 have the wl_shm codes 0
  // and 1, the rest their four-character codes.
  const Case cases[] = {
      {"ARGB8888", 0, {0x56, 0x34, 0x12, 0xFF}},
      {"XRGB8888", 1, {0x56, 0x34, 0x12, 0x00}},
      {"ABGR8888", FourCc("AB24"), {0x12, 0x34, 0x56, 0xFF}},
      {"XBGR8888", FourCc("XB24"), {0x12, 0x34, 0x56, 0x00}},
      {"RGBA8888", FourCc("RA24"), {0xFF, 0x56, 0x34, 0x12}},
      {"BGRX8888", FourCc("BX24"), {0x00, 0x12, 0x34, 0x56}},
      {"RGB888", FourCc("RG24"), {0x56, 0x34, 0x12}},
      {"BGR888", FourCc("BG24"), {0x12, 0x34, 0x56}},
      {"XRGB2101010", FourCc("XR30"), le(argb30)},
      {"ABGR2101010", FourCc("AB30"), le(abgr30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One pixel makes one row, so the stride is simply the number of bytes: 3 for the 24-bit
    // formats, otherwise 4.
    const ShmFrame frame{c.format, 1, 1, static_cast<std::uint32_t>(c.bytes.size()), false};
    // An empty string means the frame is sound. The assertion ends the test before a pixel is read
    // from a frame that was refused.
    ASSERT_STREQ(ShmFrameProblem(frame, c.bytes.size()), "");
    // A ColorRef holds red in its lowest byte, so #123456 is written 0x563412.
    EXPECT_EQ(Colour{ShmFramePixel(frame, c.bytes.data(), 0, 0)}, Colour{0x563412});
  }
  EXPECT_FALSE(ShmLayoutOf(FourCc("NV12")).has_value());
}

TEST(ShmPixelsTest, TenBitChannelsRoundToTheNearestEightBitValue) {
  const ShmFrame frame{FourCc("XR30"), 1, 1, 4, false};
  // Scaled by 255/1023, 512 becomes 127.6 and must give 128, where cutting off the fraction would
  // give 127; 2 becomes 0.499 and must give 0.
  const std::uint32_t words[] = {1023U << 20 | 512U << 10 | 2U};
  EXPECT_EQ(Colour{ShmFramePixel(frame, reinterpret_cast<const std::uint8_t*>(words), 0, 0)},
            Colour{MakeColorRef(255, 128, 0)});
}

TEST(ShmPixelsTest, RowsFollowTheStrideAndTheFlip) {
  // Two rows of two XRGB pixels, each row padded to 12 bytes.
  std::vector<std::uint8_t> bytes(24, 0xEE);
  // Sets blue, green and red, and leaves the fourth byte at 0xEE, as the row padding is. Either
  // would spoil the expected colour if it were read as part of it.
  const auto put = [&bytes](int offset, std::uint8_t value) {
    bytes[offset] = value;
    bytes[offset + 1] = 0;
    bytes[offset + 2] = 0;
  };
  put(0, 1);
  put(4, 2);
  put(12, 3);
  put(16, 4);
  ShmFrame frame{1, 2, 2, 12, false};
  // Row 1 starts at the stride, 12, and pixel 1 is 4 bytes on: offset 16, where the 4 was put.
  // Taking rows as 8 bytes long would land on the padding at 12 + 0 instead of the right pixel.
  EXPECT_EQ(ShmFramePixel(frame, bytes.data(), 1, 1), MakeColorRef(0, 0, 4));
  frame.yInvert = true;
  // With the flip, row 1 is the first row in memory, so the pixel comes from offset 4; row 0 comes
  // from offset 12.
  EXPECT_EQ(ShmFramePixel(frame, bytes.data(), 1, 1), MakeColorRef(0, 0, 2));
  EXPECT_EQ(ShmFramePixel(frame, bytes.data(), 0, 0), MakeColorRef(0, 0, 3));
  // One step outside on each of the four sides, with the flip still on, so a mirrored row number
  // must not slip past the bounds check either.
  for (const auto& [x, y] : {std::pair{-1, 0}, {2, 0}, {0, 2}, {0, -1}})
    EXPECT_EQ(ShmFramePixel(frame, bytes.data(), x, y), CLR_INVALID) << x << "," << y;
}

TEST(ShmPixelsTest, AFrameThatItsMemoryCannotHoldIsRefused) {
  struct Case {
    ShmFrame frame;
    std::size_t size;
    bool sound;
  };
  // A full-HD row takes 1920 x 4 = 7680 bytes, and one byte too few is enough to refuse the frame.
  // In the last two rows, stride times height is 2^32 and 2^34; both wrap to 0 in 32 bits and
  // would then seem to fit.
  const Case cases[] = {
      {{1, 1920, 1080, 7680, false}, std::size_t{7680} * 1080, true},
      {{1, 1920, 1080, 7680, false}, std::size_t{7680} * 1080 - 1, false},
      // A stride shorter than a row would read the next row's pixels, or past the end.
      {{1, 1920, 1080, 7676, false}, std::size_t{7680} * 1080, false},
      {{FourCc("RG24"), 3, 1, 9, false}, 9, true},
      {{FourCc("NV12"), 1, 1, 4, false}, 4, false},
      {{1, 0, 1, 4, false}, 4, false},
      // Sizes whose product passes 32 bits.
      {{1, 0x40000000, 4, 0x40000000, false}, 1U << 30, false},
      {{1, 0x10000, 0x10000, 0x40000, false}, 1U << 30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.frame.width << " x " << c.frame.height << " stride "
                                    << c.frame.stride << " in " << c.size);
    // Looks at whether there is a message, not at its wording.
    EXPECT_EQ(ShmFrameProblem(c.frame, c.size)[0] == '\0', c.sound);
  }
}

// HEADLESS-1 at 1920 x 1080, scale 1; HEADLESS-2 beside it at 1.5 (1280 x 720 in the layout).
const std::vector<OutputPlacement> kOutputs = {{{0, 0, 1920, 1080}, {1920, 1080}},
                                               {{1920, 0, 1280, 720}, {1920, 1080}}};

TEST(LayoutSpaceTest, TheOutputThatHoldsAPoint) {
  struct Case {
    LayoutPoint point;
    std::optional<std::size_t> output;
  };
  // Left and top edges belong to an output, right and bottom ones do not: x 1919 is on the first,
  // 1920 on the second, 3200 on none. The point 2000,720 lies below the second output, though the
  // first reaches further down.
  const Case cases[] = {{{0, 0}, 0},      {{1919, 1079}, 0}, {{1920, 0}, 1},
                        {{3199, 719}, 1}, {{3200, 0}, {}},   {{2000, 720}, {}},
                        {{-1, 0}, {}},    {{0, -1}, {}},     {{INT32_MIN, INT32_MAX}, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    EXPECT_EQ(OutputHolding(kOutputs, c.point), c.output);
  }
}

TEST(LayoutSpaceTest, ThePixelUnderAPointAtWholeAndFractionalScales) {
  struct Case {
    const char* what;
    OutputPlacement output;
    LayoutPoint point;
    OutputPixel pixel;
  };
  // The offset from the output's corner is scaled and rounded down: 301 x 1.5 = 451.5 gives 451.
  // Left of the origin, the corner is subtracted first: -1 + 1536 = 1535, and 1535 x 1.25 =
  // 1918.75 gives 1918.
  const Case cases[] = {
      {"scale 1", kOutputs[0], {100, 200}, {100, 200}},
      {"1.5: a unit starts inside a pixel", kOutputs[1], {1921, 1}, {1, 1}},
      {"1.5", kOutputs[1], {1920 + 301, 401}, {451, 601}},
      {"1.5, last unit", kOutputs[1], {3199, 719}, {1918, 1078}},
      {"2", {{0, 0, 960, 540}, {1920, 1080}}, {959, 3}, {1918, 6}},
      {"1.25 left of the origin", {{-1536, 0, 1536, 864}, {1920, 1080}}, {-1, 0}, {1918, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LayoutToPixel(c.output, c.point), c.pixel);
    // The position shown for the pixel reads it back.
    EXPECT_EQ(LayoutToPixel(c.output, PixelToLayout(c.output, c.pixel)), c.pixel);
  }
  // At 1.5 a third of the pixels lie inside a unit that starts on the pixel before: shown at
  // the next unit, which reads the pixel after them.
  EXPECT_EQ(PixelToLayout(kOutputs[1], {2, 0}), (LayoutPoint{1922, 0}));
  // Unit 2 starts at 2 x 1.5 = 3, so no whole position reads pixel 2. The round trip above holds
  // because its pixels each come from a layout point.
  EXPECT_EQ(LayoutToPixel(kOutputs[1], {1922, 0}), (OutputPixel{3, 0}));
}

TEST(LayoutSpaceTest, APointerPositionMapsByTheRatioOfTheFrameToTheSurface) {
  struct Case {
    double x, y;
    Size surface, pixels;
    OutputPixel pixel;
  };
  // At a ratio of 1.5, 170/256 past 100 gives 150.996 and stays on 150, while 171/256 gives
  // 151.002. A surface of no size must give pixel 0,0 rather than a division by zero.
  const Case cases[] = {
      {100, 50, {1920, 1080}, {1920, 1080}, {100, 50}},
      {100, 50, {1280, 720}, {1920, 1080}, {150, 75}},
      // 1/256 steps of a Wayland position: just below a pixel's edge stays in the one before.
      {100.0 + 170.0 / 256, 0, {1280, 720}, {1920, 1080}, {150, 0}},
      {100.0 + 171.0 / 256, 0, {1280, 720}, {1920, 1080}, {151, 0}},
      // The surface's right and bottom edges, and beyond, stay on the last pixel.
      {1280, 720, {1280, 720}, {1920, 1080}, {1919, 1079}},
      {-3, 5000, {1280, 720}, {1920, 1080}, {0, 1079}},
      {10, 10, {0, 0}, {1920, 1080}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " on " << c.surface.width);
    EXPECT_EQ(SurfaceToPixel(c.x, c.y, c.surface, c.pixels), c.pixel);
  }
}

TEST(LayoutSpaceTest, EachTransformShowsEveryPixelOfTheFrameOnce) {
  const Size frame{3, 2};
  for (int transform = 0; transform < 8; ++transform) {
    SCOPED_TRACE(transform);
    const Size shown = ShownSize(frame, transform);
    // Odd transforms are quarter turns, flipped or not, and swap width and height. The parentheses
    // keep the macro from splitting its argument at the comma in the braces.
    EXPECT_EQ(shown, transform % 2 == 0 ? frame : (Size{2, 3}));
    // Counts how often each frame pixel is shown, row by row. Six ones prove that none is lost or
    // doubled but not which way the picture turns, hence the fixed corner checked at the end.
    std::vector<int> hits(6, 0);
    for (int y = 0; y < shown.height; ++y)
      for (int x = 0; x < shown.width; ++x) {
        const OutputPixel p = FramePixelOf({x, y}, shown, transform);
        // Must stop the test before a position outside the frame is used as an index into hits.
        ASSERT_TRUE(p.x >= 0 && p.x < frame.width && p.y >= 0 && p.y < frame.height);
        ++hits[p.y * frame.width + p.x];
      }
    EXPECT_EQ(hits, std::vector<int>(6, 1));
  }
  // A quarter turn (wl_output's 90): the shown top-left is the frame's bottom-left.
  EXPECT_EQ(FramePixelOf({0, 0}, {2, 3}, 1), (OutputPixel{0, 1}));
}

TEST(KeysymKeysTest, BothEntersTheKeypadsArrowsAndItsSignsAreTheSessionsKeys) {
  struct Case {
    std::uint32_t keysym;
    char typed;
    SessionKey key;
  };
  // A typed value of 0 stands for a key without a character, so those rows must be decided by the
  // key alone.
  const Case cases[] = {
      {0xff0d, '\r', SessionKey::Capture},
      {0xff8d, '\r', SessionKey::Capture},
      {0x0020, ' ', SessionKey::Capture},
      {0xff1b, 0x1b, SessionKey::Cancel},
      {0xff96, 0, SessionKey::Left},
      {0xff99, 0, SessionKey::Down},
      {0xffab, '+', SessionKey::ZoomIn},
      {0xffad, '-', SessionKey::ZoomOut},
      {0xffbf, 0, SessionKey::ToggleLoupe},
      // The main keyboard's + by its character, wherever the layout puts it.
      {0x002b, '+', SessionKey::ZoomIn},
      {0x0061, 'a', SessionKey::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.keysym);
    EXPECT_EQ(SessionKeyOf(VirtualKeyOfKeysym(c.keysym), c.typed), c.key);
  }
}

}  // namespace
}  // namespace vermandol::os
