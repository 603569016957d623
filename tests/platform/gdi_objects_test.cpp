// Device contexts, bitmaps, DIB sections, brushes, block transfers and the screen surface.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gdi_canvas.h"
#include "platform/gdi.h"
#include "support/device_fixture.h"

namespace {

// Checks the lifetime of GDI handles, the limits on bitmaps, the byte layout of DIB sections,
// block copies and drawing to the screen surface. Results are confirmed through a second route
// where possible, such as raw DIB bytes beside GetPixel. The plain tests work on memory DCs alone,
// while the GdiScreen tests change the screen's size and DPI by rewriting the screen file in the
// fixture's device folder. Bitmaps are swapped out of their DC before the delete that is meant to
// succeed, because DeleteObject refuses a selected object.
TEST(GdiObjects, SelectionKeepsObjectsAliveAndHandlesAreChecked) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  HBITMAP a = CreateBitmap(4, 4, 1, 16, nullptr);
  HBITMAP b = CreateBitmap(2, 2, 1, 24, nullptr);
  HGDIOBJ stock = SelectObject(dc, a);
  ASSERT_NE(stock, nullptr);
  EXPECT_EQ(SelectObject(dc, b), a);
  // Selecting b pushed a out of the DC, so a can be deleted now and b cannot.
  EXPECT_TRUE(DeleteObject(a));
  EXPECT_FALSE(DeleteObject(b)) << "a selected bitmap must stay alive";
  EXPECT_EQ(SelectObject(dc, stock), b);
  EXPECT_TRUE(DeleteObject(b));
  EXPECT_FALSE(DeleteObject(b)) << "stale handle";
  EXPECT_EQ(SelectObject(dc, a), nullptr) << "deleted handle";
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 0);

  // Deleting the DC releases what it had selected.
  dc = CreateCompatibleDC(nullptr);
  HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
  SelectObject(dc, brush);
  EXPECT_FALSE(DeleteObject(brush));
  DeleteDC(dc);
  EXPECT_TRUE(DeleteObject(brush));
}

TEST(GdiObjects, BitmapSizesAreChecked) {
  struct Case {
    int w, h;
    UINT planes, bpp;
    // A side of 16384 is accepted and 16385 is not. The 9000 x 9000 case has both sides in range
    // and still fails, so the total size is limited too: 81,000,000 pixels of 2 bytes are
    // 162,000,000 bytes.
    bool ok;
  } cases[] = {{1, 1, 1, 16, true},   {16384, 2, 1, 24, true},  {0, 5, 1, 16, false},
               {5, -1, 1, 16, false}, {16385, 1, 1, 16, false}, {9000, 9000, 1, 16, false},
               {4, 4, 2, 16, false},  {4, 4, 1, 8, false}};
  for (const Case& c : cases) {
    HBITMAP b = CreateBitmap(c.w, c.h, c.planes, c.bpp, nullptr);
    EXPECT_EQ(b != nullptr, c.ok) << c.w << "x" << c.h << " " << c.bpp;
    if (b) DeleteObject(b);
  }
}

// A red fill written through each DIB layout, read back as raw bytes of the first stored row.
TEST(GdiObjects, DibSectionLayouts) {
  struct Case {
    WORD bpp;
    DWORD compression;
    DWORD masks[3];
    LONG height;
    std::vector<BYTE> red_pixel;  // bytes of the pixel at (0, 0) of the picture
    bool top_row_stored_first;
  } cases[] = {
      {16, BI_RGB, {}, 2, {0x00, 0x7C}, false},
      {16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}, -2, {0x00, 0xF8}, true},
      {16, BI_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, -2, {0x00, 0x7C}, true},
      {24, BI_RGB, {}, 2, {0x00, 0x00, 0xFF}, false},
      {24, BI_RGB, {}, -2, {0x00, 0x00, 0xFF}, true},
      {32, BI_RGB, {}, -2, {0x00, 0x00, 0xFF, 0x00}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bpp << " bits, height " << c.height);
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, c.height, 1, c.bpp, c.compression, 0, 0, 0, 0, 0};
    std::memcpy(info.bmiColors, c.masks, sizeof c.masks);
    HDC dc = CreateCompatibleDC(nullptr);
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(dib, nullptr);
    HGDIOBJ old = SelectObject(dc, dib);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT top_row = {0, 0, 1, 1};
    FillRect(dc, &top_row, red);
    // Three pixels per row, rounded up to whole 32-bit units: 48 bits give 8 bytes, while 72 and
    // 96 bits both give 12.
    const size_t stride = ((3 * c.bpp + 31) / 32) * 4;
    // The picture has two rows, so in a bottom-up section its top row is the second one stored,
    // one stride in.
    const BYTE* stored = static_cast<BYTE*>(bits) + (c.top_row_stored_first ? 0 : stride);
    EXPECT_EQ(std::vector<BYTE>(stored, stored + c.red_pixel.size()), c.red_pixel);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 1, 0), 0u);
    SelectObject(dc, old);
    DeleteObject(red);
    DeleteObject(dib);
    DeleteDC(dc);
  }
  BITMAPINFO odd = {};
  odd.bmiHeader = {sizeof(BITMAPINFOHEADER), 3, 3, 1, 16, BI_BITFIELDS, 0, 0, 0, 0, 0};
  // These masks split the pixel 8-4-4, which is neither 565 nor 555, so the section must be
  // refused.
  const DWORD masks[3] = {0xFF00, 0x00F0, 0x000F};
  std::memcpy(odd.bmiColors, masks, sizeof masks);
  // Starts non-null so that the null check below shows the failed call cleared it.
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &odd, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
}

// 565 bitmap to 24-bit DIB: colours expand exactly, the copy is clipped to both bitmaps, and rows of the
// destination that the source does not reach are left alone.
TEST(GdiObjects, BitBltConvertsAndClips) {
  HDC src = CreateCompatibleDC(nullptr);
  const WORD pixels[4] = {0xF800, 0x07E0, 0x001F, 0xFFFF};  // 2 x 2: red, green / blue, white
  HBITMAP bitmap = CreateBitmap(2, 2, 1, 16, pixels);
  HGDIOBJ old = SelectObject(src, bitmap);
  Canvas dst(4, 4, RGB(9, 9, 9));
  // The copy asks for 3 x 3 pixels but the source has 2 x 2; destination (3, 3) would need source
  // (2, 2), which does not exist.
  ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 3, 3, src, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.At(1, 1), RGB(255, 0, 0));
  EXPECT_EQ(dst.At(2, 1), RGB(0, 255, 0));
  EXPECT_EQ(dst.At(1, 2), RGB(0, 0, 255));
  EXPECT_EQ(dst.At(2, 2), RGB(255, 255, 255));
  EXPECT_EQ(dst.At(3, 3), RGB(9, 9, 9)) << "outside the source";
  EXPECT_EQ(dst.At(0, 0), RGB(9, 9, 9));
  // Negative positions move both corners together.
  ASSERT_TRUE(BitBlt(dst.dc, -1, 0, 2, 1, src, 0, 0, SRCCOPY));
  // Destination column 0 lies one pixel in from x = -1, so it receives source column 1, the green
  // one.
  EXPECT_EQ(dst.At(0, 0), RGB(0, 255, 0));
  // Here the picture's first pixel would land at (4, 4), beyond the canvas. Nothing is copied, yet
  // the call still succeeds.
  ASSERT_TRUE(BitBlt(dst.dc, 3, 3, 5, 5, src, -1, -1, SRCCOPY));
  EXPECT_EQ(dst.At(3, 3), RGB(9, 9, 9)) << "(-1, -1) of the source lies outside it";
  EXPECT_FALSE(BitBlt(dst.dc, 0, 0, 1, 1, src, 0, 0, 0x00EE0086)) << "only SRCCOPY";

  // Back from 24 bits into the 565 bitmap, and the bits read out.
  dst.Fill(RGB(255, 255, 255));
  ASSERT_TRUE(BitBlt(src, 0, 0, 2, 2, dst.dc, 0, 0, SRCCOPY));
  WORD back[4] = {};
  // The result is a byte count: four pixels of 2 bytes.
  EXPECT_EQ(GetBitmapBits(bitmap, sizeof back, back), 8);
  for (WORD p : back) EXPECT_EQ(p, 0xFFFF);
  const WORD fresh[2] = {0x1234, 0x5678};
  // Four bytes replace the first row only, which is why back[2], the start of the second row, is
  // still white.
  EXPECT_EQ(SetBitmapBits(bitmap, sizeof fresh, fresh), 4) << "copies only what it is given";
  EXPECT_EQ(GetBitmapBits(bitmap, sizeof back, back), 8);
  EXPECT_EQ(back[0], 0x1234);
  EXPECT_EQ(back[2], 0xFFFF);
  SelectObject(src, old);
  DeleteObject(bitmap);
  DeleteDC(src);
}

TEST(GdiObjects, OverlappingCopyWithinOneBitmap) {
  Canvas c(4, 4, RGB(0, 0, 0));
  for (int y = 0; y < 4; ++y) SetPixel(c.dc, 0, y, RGB(y * 10, 0, 0));
  // Rows 0 to 2 move down by one within the same memory. Copying from the top would overwrite row
  // 1 before it was read and spread row 0 downwards; the expected reds in rows 1 to 3 are 0, 10
  // and 20.
  ASSERT_TRUE(BitBlt(c.dc, 0, 1, 1, 3, c.dc, 0, 0, SRCCOPY));
  for (int y = 1; y < 4; ++y) EXPECT_EQ(c.At(0, y), RGB((y - 1) * 10, 0, 0)) << y;
}

class GdiScreen : public DeviceTest {};

// The context is the address of an int given to SetScreenSurfaceListener.
void CountCall(void* context) { ++*static_cast<int*>(context); }

TEST_F(GdiScreen, DeviceCapsFollowTheScreenSettings) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 192);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 192);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 480);
  // The DC stays open while the file changes, so the new numbers show that the settings are
  // followed after GetDC as well.
  WriteWholeFile(device.folder() + "/screen", "240 320 96\n");
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 320);
  WriteWholeFile(device.folder() + "/screen", "240 320 5\n");
  // The refused 5 leads back to 192, the value seen at the start, and not to the 96 of the
  // previous file.
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 192) << "a DPI out of range is not taken";
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSX), 192);
  EXPECT_FALSE(ReleaseDC(nullptr, memory)) << "memory DCs are deleted, not released";
  DeleteDC(memory);
}

TEST_F(GdiScreen, WindowDrawingReachesTheScreenSurface) {
  WriteWholeFile(device.folder() + "/screen", "8 6\n");
  int calls = 0;
  SetScreenSurfaceListener(CountCall, &calls);
  HDC screen = GetDC(nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  RECT r = {2, 1, 4, 3};
  EXPECT_EQ(FillRect(screen, &r, blue), 1);
  EXPECT_EQ(calls, 1);
  std::vector<WORD> pixels(48);
  // 6 x 8 also makes 48 pixels, so the shape is what is checked, not just the amount.
  EXPECT_FALSE(CopyScreenSurface(pixels.data(), 6, 8)) << "wrong size";
  ASSERT_TRUE(CopyScreenSurface(pixels.data(), 8, 6));
  // The rectangle covers columns 2 and 3 of rows 1 and 2 because its right and bottom edges are
  // exclusive; row 3 stays black.
  EXPECT_EQ(pixels[1 * 8 + 2], 0x001F);
  EXPECT_EQ(pixels[2 * 8 + 3], 0x001F);
  EXPECT_EQ(pixels[3 * 8 + 3], 0);
  // A memory DC's drawing is not the screen's.
  Canvas other(2, 2);
  // On this 2 x 2 canvas the rectangle starts at column 2, past the last one, and the fill still
  // returns 1.
  EXPECT_EQ(FillRect(other.dc, &r, blue), 1);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(BitBlt(screen, 0, 0, 2, 2, other.dc, 0, 0, SRCCOPY), TRUE);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x7777)), nullptr) << "not a window";
  // The listener holds the address of the local calls, so it has to be removed before the test
  // returns.
  SetScreenSurfaceListener(nullptr, nullptr);
  DeleteObject(blue);
  ReleaseDC(nullptr, screen);
}

}  // namespace
