// GDI objects and device contexts: the handle table, bitmaps and DIB sections, brushes, fonts as
// records, selection, block transfers, fills, single pixels, the screen surface and the device caps.
#include <cstdio>
#include <cstring>

#include "gdi_internal.h"
#include "platform/device.h"
#include "screen_internal.h"
#include "platform/window.h"

namespace gdi {

namespace {

#define GDI_MAX_SIDE 16384
// Tighter than the side limit alone: a bitmap 16384 wide may be at most 4096 high.
#define GDI_MAX_PIXELS (1u << 26)
#define GDI_ERROR_BUSY 170

// The state behind the handles, used with the GDI lock held. The objects map owns each object and
// handles is its reverse; the stock and screen pointers below are borrowed from it. DCs have their
// own map but draw numbers from the same counter, so one number is never both an object and a DC.
struct Tables {
  std::unordered_map<uintptr_t, std::unique_ptr<Object>> objects;
  std::unordered_map<const Object*, uintptr_t> handles;
  std::unordered_map<uintptr_t, std::unique_ptr<Dc>> dcs;
  uintptr_t next = 0x10000;  // handles are never reused, so a stale handle never names a newer object
  Bitmap* stock_bitmap = nullptr;
  Font* stock_font = nullptr;
  Brush* stock_brush = nullptr;
  Bitmap* screen = nullptr;
  ScreenSurfaceListener listener = nullptr;
  void* listener_context = nullptr;
};

// Never destroyed, so GDI calls made while the program exits still find their tables.
Tables& T() {
  static Tables* tables = new Tables();
  return *tables;
}

// Takes ownership and hands out the next number. The reverse entry is written first, because after
// the move the unique_ptr no longer gives the address.
HGDIOBJ Add(std::unique_ptr<Object> object) {
  Tables& t = T();
  const uintptr_t h = t.next;
  t.next += 4;
  t.handles[object.get()] = h;
  t.objects.emplace(h, std::move(object));
  return reinterpret_cast<HGDIOBJ>(h);
}

// Sets up the rows of a bitmap: `stride` bytes a row, `height` rows, zero-filled.
bool AllocateRows(Bitmap* b, int width, int height, int bpp, size_t stride) {
  // The checks come before the first write, so a refused size leaves the bitmap as it was. The
  // product is formed in 64 bits.
  if (width <= 0 || height <= 0 || width > GDI_MAX_SIDE || height > GDI_MAX_SIDE) return false;
  if (static_cast<uint64_t>(width) * static_cast<uint64_t>(height) > GDI_MAX_PIXELS) return false;
  b->width = width;
  b->height = height;
  b->bits_per_pixel = bpp;
  b->stride = stride;
  b->bytes = stride * static_cast<size_t>(height);
  b->storage.assign(b->bytes, 0);
  // Taken again after assign, which may move the storage; row pointers from before a resize are no
  // longer valid.
  b->bits = b->storage.data();
  return true;
}

// Makes the three default objects on the first call. They are created together, so the bitmap's
// pointer alone shows whether the work is done. It must have run before Select is given a stock
// pointer, which is why NewDc starts with it.
Bitmap* MakeStock() {
  Tables& t = T();
  if (!t.stock_bitmap) {
    auto bitmap = std::make_unique<Bitmap>();
    AllocateRows(bitmap.get(), 1, 1, 16, 2);
    bitmap->stock = true;
    t.stock_bitmap = bitmap.get();
    Add(std::move(bitmap));
    auto font = std::make_unique<Font>();
    font->log.lfHeight = 12;
    font->log.lfWeight = FW_NORMAL;
    font->stock = true;
    t.stock_font = font.get();
    Add(std::move(font));
    auto brush = std::make_unique<Brush>();
    brush->colour = 0xFFFFFF;
    brush->stock = true;
    t.stock_brush = brush.get();
    Add(std::move(brush));
  }
  return t.stock_bitmap;
}

// Both callers hold the GDI lock, which is not recursive, so nothing reached from here may call a
// GDI function that takes it.
void ScreenSize(int* width, int* height, int* dpi) {
  *width = GetSystemMetrics(SM_CXSCREEN);
  *height = GetSystemMetrics(SM_CYSCREEN);
  *dpi = ReadScreenSettings().dpi;
}

// The screen surface at the screen's current size (made again when the size changed).
Bitmap* Screen() {
  // A change of size refills the same Bitmap object, so its handle and address stay the same but
  // the picture starts again at zero. The stock mark keeps DeleteObject away from it. A size
  // AllocateRows refuses yields null, which callers must handle.
  Tables& t = T();
  int width, height, dpi;
  ScreenSize(&width, &height, &dpi);
  if (t.screen && t.screen->width == width && t.screen->height == height) return t.screen;
  if (!t.screen) {
    auto surface = std::make_unique<Bitmap>();
    surface->stock = true;
    t.screen = surface.get();
    Add(std::move(surface));
  }
  // 16 bits and two bytes a pixel match the default Rgb565 layout of a new Bitmap.
  if (!AllocateRows(t.screen, width, height, 16, static_cast<size_t>(width) * 2)) return nullptr;
  return t.screen;
}

// Moves one selection count from the old object to the new. Selecting the object already there
// takes one off and puts it back. Callers pass a local Object pointer, as the DC's fields have
// derived types, and store the typed pointer themselves.
void Select(Object** slot, Object* object) {
  if (*slot) --(*slot)->selections;
  *slot = object;
  ++object->selections;
}

}  // namespace

// Each public call takes this once on entry. It is not recursive, so a public call made from
// inside another must happen after the lock is released, as in CreateCompatibleBitmap.
std::mutex& Lock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

// The handle is looked up and not followed as a pointer, so a stale or made-up value simply finds
// nothing. Null finds nothing either, since numbering starts at 0x10000.
Object* FindObject(HGDIOBJ handle) {
  auto& objects = T().objects;
  auto it = objects.find(reinterpret_cast<uintptr_t>(handle));
  return it == objects.end() ? nullptr : it->second.get();
}

Bitmap* FindBitmap(HGDIOBJ handle) {
  Object* o = FindObject(handle);
  return o && o->kind == Kind::Bitmap ? static_cast<Bitmap*>(o) : nullptr;
}

Font* FindFont(HGDIOBJ handle) {
  Object* o = FindObject(handle);
  return o && o->kind == Kind::Font ? static_cast<Font*>(o) : nullptr;
}

Dc* FindDc(HDC dc) {
  auto& dcs = T().dcs;
  auto it = dcs.find(reinterpret_cast<uintptr_t>(dc));
  return it == dcs.end() ? nullptr : it->second.get();
}

// A null object is not in the map and gives a null handle.
HGDIOBJ HandleOf(const Object* object) {
  auto it = T().handles.find(object);
  return it == T().handles.end() ? nullptr : reinterpret_cast<HGDIOBJ>(it->second);
}

// Wraps the caller's buffer in a 1 x 1 bitmap, so the packing stays in WritePixel alone. Pure red,
// 0x0000FF, in Rgb565 becomes 0xF800, stored as bytes 00 F8. Bytes past the pixel's size are left
// untouched.
void EncodePixel(Layout layout, COLORREF colour, uint8_t out[4]) {
  Bitmap one;
  one.layout = layout;
  one.width = one.height = 1;
  one.stride = 4;
  one.bits = out;
  WritePixel(&one, 0, 0, colour);
}

// Two layouts have their own loops, which pick the layout once per row; the rest go through
// ReadPixel. The loops must give the same values as ReadPixel.
void ReadRow(const Bitmap* b, int x, int y, int n, COLORREF* out) {
  const uint8_t* row = RowOf(b, y);
  switch (b->layout) {
    case Layout::Rgb565:
      for (int i = 0; i < n; ++i) {
        const uint32_t p = row[2 * (x + i)] | (row[2 * (x + i) + 1] << 8);
        // Copying the top bits into the low ones spreads the range fully: 31 becomes 255, and 16
        // becomes 128 | 4 = 132.
        const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, bl = p & 31;
        out[i] = RGB((r << 3) | (r >> 2), (g << 2) | (g >> 4), (bl << 3) | (bl >> 2));
      }
      return;
    case Layout::Bgr24:
      for (int i = 0; i < n; ++i) {
        const uint8_t* q = row + 3 * static_cast<size_t>(x + i);
        out[i] = RGB(q[2], q[1], q[0]);
      }
      return;
    default:
      for (int i = 0; i < n; ++i) out[i] = ReadPixel(b, x + i, y);
      return;
  }
}

// The inverse of ReadRow, dropping the low bits. A value that ReadRow widened returns unchanged:
// 132 >> 3 is 16 again. It must agree with WritePixel in the same way.
void WriteRow(Bitmap* b, int x, int y, int n, const COLORREF* in) {
  uint8_t* row = RowOf(b, y);
  switch (b->layout) {
    case Layout::Rgb565:
      for (int i = 0; i < n; ++i) {
        const COLORREF c = in[i];
        const uint32_t p = ((GetRValue(c) >> 3) << 11) | ((GetGValue(c) >> 2) << 5) | (GetBValue(c) >> 3);
        row[2 * (x + i)] = static_cast<uint8_t>(p);
        row[2 * (x + i) + 1] = static_cast<uint8_t>(p >> 8);
      }
      return;
    case Layout::Bgr24:
      for (int i = 0; i < n; ++i) {
        uint8_t* q = row + 3 * static_cast<size_t>(x + i);
        q[0] = GetBValue(in[i]);
        q[1] = GetGValue(in[i]);
        q[2] = GetRValue(in[i]);
      }
      return;
    default:
      for (int i = 0; i < n; ++i) WritePixel(b, x + i, y, in[i]);
      return;
  }
}

Bitmap* TargetOf(Dc* dc) { return dc->memory ? dc->bitmap : Screen(); }

// A memory DC changes nothing on screen, so it ends there. Otherwise the screen code is told at
// once, under the lock, while the listener is just copied into notify, whose destructor calls it
// after the lock is gone.
void Changed(Dc* dc, Notify* notify) {
  Tables& t = T();
  if (dc->memory) return;
  if (t.screen) screen::SurfaceChanged(t.screen->bits, t.screen->width, t.screen->height);
  notify->listener = t.listener;
  notify->context = t.listener_context;
}

}  // namespace gdi

using namespace gdi;

namespace {

// A window or screen DC keeps a null bitmap, and TargetOf finds the surface when drawing. Font and
// brush are set for both kinds, so later code can use them without a null test.
HDC NewDc(bool memory) {
  Tables& t = T();
  MakeStock();
  auto dc = std::make_unique<Dc>();
  dc->memory = memory;
  // Reset to null before each Select: a new DC has no previous object whose count should drop.
  Object* slot = nullptr;
  if (memory) {
    Select(&slot, t.stock_bitmap);
    dc->bitmap = t.stock_bitmap;
  }
  slot = nullptr;
  Select(&slot, t.stock_font);
  dc->font = t.stock_font;
  slot = nullptr;
  Select(&slot, t.stock_brush);
  dc->brush = t.stock_brush;
  const uintptr_t h = t.next;
  t.next += 4;
  t.dcs.emplace(h, std::move(dc));
  return reinterpret_cast<HDC>(h);
}

// The memory flag must match how the DC was made, so DeleteDC refuses a DC from GetDC and
// ReleaseDC refuses one from CreateCompatibleDC. Giving the counts back is what lets DeleteObject
// free the objects afterwards.
BOOL FreeDc(HDC handle, bool memory) {
  Dc* dc = FindDc(handle);
  if (!dc || dc->memory != memory) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (dc->bitmap) --dc->bitmap->selections;
  --dc->font->selections;
  --dc->brush->selections;
  T().dcs.erase(reinterpret_cast<uintptr_t>(handle));
  return TRUE;
}

// The part of a w x h rectangle at (x, y) inside a bitmap; false when nothing is left.
bool ClipTo(int width, int height, int* x, int* y, int* w, int* h, int* dx, int* dy) {
  *dx = *x < 0 ? -*x : 0;
  *dy = *y < 0 ? -*y : 0;
  // A 20-wide span at x = -5 in a 100-wide bitmap gets dx 5, left 0 and right 15, so 15 pixels
  // remain. dx and dy tell the caller how far to move a matching rectangle. The sums are 64-bit,
  // so a position plus a large size does not wrap.
  int64_t left = static_cast<int64_t>(*x) + *dx, top = static_cast<int64_t>(*y) + *dy;
  int64_t right = static_cast<int64_t>(*x) + *w, bottom = static_cast<int64_t>(*y) + *h;
  if (right > width) right = width;
  if (bottom > height) bottom = height;
  if (right <= left || bottom <= top) return false;
  *x = static_cast<int>(left);
  *y = static_cast<int>(top);
  *w = static_cast<int>(right - left);
  *h = static_cast<int>(bottom - top);
  return true;
}

}  // namespace

// The window is checked for existence but not stored: the DC draws on the whole screen surface in
// screen coordinates. Each call makes a new DC that lasts until ReleaseDC.
HDC GetDC(HWND window) {
  std::lock_guard<std::mutex> g(Lock());
  if (window && !IsWindow(window)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  return NewDc(false);
}

int ReleaseDC(HWND, HDC dc) {
  std::lock_guard<std::mutex> g(Lock());
  return FreeDc(dc, false);
}

// The given DC is merely validated, and null is accepted. The new one starts with the 1 x 1 stock
// bitmap, so drawing is clipped to one pixel until a bitmap is selected.
HDC CreateCompatibleDC(HDC dc) {
  std::lock_guard<std::mutex> g(Lock());
  if (dc && !FindDc(dc)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return NewDc(true);
}

BOOL DeleteDC(HDC dc) {
  std::lock_guard<std::mutex> g(Lock());
  return FreeDc(dc, true);
}

// Describes the screen for memory DCs too, whatever bitmap they hold. The 16 bits and one plane
// must stay in step with the surface made in Screen.
int GetDeviceCaps(HDC handle, int index) {
  std::lock_guard<std::mutex> g(Lock());
  if (!FindDc(handle)) return 0;
  int width, height, dpi;
  ScreenSize(&width, &height, &dpi);
  switch (index) {
    case HORZRES:
      return width;
    case VERTRES:
      return height;
    case BITSPIXEL:
      return 16;
    case PLANES:
      return 1;
    case LOGPIXELSX:
    case LOGPIXELSY:
      return dpi;
    default:
      return 0;
  }
}

// Returns the handle of the object replaced, so the caller can select it back; until then the new
// object cannot be deleted.
HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  Object* o = FindObject(object);
  if (!dc || !o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  Object* previous = nullptr;
  switch (o->kind) {
    case Kind::Bitmap: {
      // Only memory DCs take bitmaps, and the screen surface is not one of them.
      if (!dc->memory || o == T().screen) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
      }
      previous = dc->bitmap;
      // A copy for Select to count on and overwrite; the DC's own field changes two lines below.
      Object* slot = dc->bitmap;
      Select(&slot, o);
      dc->bitmap = static_cast<Bitmap*>(o);
      break;
    }
    case Kind::Font: {
      previous = dc->font;
      Object* slot = dc->font;
      Select(&slot, o);
      dc->font = static_cast<Font*>(o);
      break;
    }
    case Kind::Brush: {
      previous = dc->brush;
      Object* slot = dc->brush;
      Select(&slot, o);
      dc->brush = static_cast<Brush*>(o);
      break;
    }
  }
  return HandleOf(previous);
}

BOOL DeleteObject(HGDIOBJ object) {
  std::lock_guard<std::mutex> g(Lock());
  Object* o = FindObject(object);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Deleting a stock object reports success and does nothing, so callers need not tell stock
  // objects from their own.
  if (o->stock) return TRUE;
  // An object still selected into a DC stays alive, so the DC never draws with freed memory.
  if (o->selections > 0) {
    SetLastError(GDI_ERROR_BUSY);
    return FALSE;
  }
  // The reverse entry goes first, while the object still exists; the next line frees it.
  T().handles.erase(o);
  T().objects.erase(reinterpret_cast<uintptr_t>(object));
  return TRUE;
}

// Returns the bytes written, or 0 for an unknown handle, a null buffer, a brush or a buffer too
// small for the whole record.
int GetObjectW(HGDIOBJ object, int size, LPVOID out) {
  std::lock_guard<std::mutex> g(Lock());
  Object* o = FindObject(object);
  if (!o || !out) return 0;
  if (o->kind == Kind::Bitmap && size >= static_cast<int>(sizeof(BITMAP))) {
    const Bitmap* b = static_cast<Bitmap*>(o);
    BITMAP info = {};
    info.bmWidth = b->width;
    info.bmHeight = b->height;
    info.bmWidthBytes = static_cast<LONG>(b->stride);
    info.bmPlanes = 1;
    info.bmBitsPixel = static_cast<WORD>(b->bits_per_pixel);
    // The pixel address is given out for DIB sections alone; other bitmaps are reached through
    // GetBitmapBits.
    info.bmBits = b->dib ? b->bits : nullptr;
    std::memcpy(out, &info, sizeof info);
    return sizeof info;
  }
  if (o->kind == Kind::Font && size >= static_cast<int>(sizeof(LOGFONTW))) {
    std::memcpy(out, &static_cast<Font*>(o)->log, sizeof(LOGFONTW));
    return sizeof(LOGFONTW);
  }
  return 0;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits) {
  std::lock_guard<std::mutex> g(Lock());
  auto b = std::make_unique<Bitmap>();
  Layout layout;
  switch (bits_per_pixel) {
    case 16:
      layout = Layout::Rgb565;
      break;
    case 24:
      layout = Layout::Bgr24;
      break;
    case 32:
      layout = Layout::Bgrx32;
      break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
  // Rows are padded to an even number of bytes: 3 pixels of 24 bits take 9 bytes and are stored in
  // 10. A negative width counts as 0 here, so the conversion to size_t cannot make it huge, and
  // AllocateRows then refuses it.
  const size_t row = (static_cast<size_t>(width > 0 ? width : 0) * (bits_per_pixel / 8) + 1) & ~size_t{1};
  if ((ScreenFaults() & kFaultGdiBitmap) && width * height == GetSystemMetrics(SM_CXSCREEN) * GetSystemMetrics(SM_CYSCREEN)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (planes != 1 || !AllocateRows(b.get(), width, height, static_cast<int>(bits_per_pixel), row)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  b->layout = layout;
  // The caller's data must fill the whole bitmap, with rows from the top down and the same even
  // padding.
  if (bits) std::memcpy(b->bits, bits, b->bytes);
  return Add(std::move(b));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  {
    // The inner block ends the lock before CreateBitmap takes it again; holding it over the call
    // would deadlock.
    std::lock_guard<std::mutex> g(Lock());
    if (dc && !FindDc(dc)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
  }
  return CreateBitmap(width, height, 1, 16, nullptr);
}

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD) {
  std::lock_guard<std::mutex> g(Lock());
  if (bits) *bits = nullptr;
  if ((dc && !FindDc(dc)) || !info || usage != DIB_RGB_COLORS || section) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFOHEADER& h = info->bmiHeader;
  Layout layout;
  if (h.biBitCount == 16 && h.biCompression == BI_RGB) {
    // Uncompressed 16-bit DIBs are 5-5-5 by definition. 5-6-5 has to be asked for with
    // BI_BITFIELDS and its three masks, which stand where the colour table would begin.
    layout = Layout::Rgb555;
  } else if (h.biBitCount == 16 && h.biCompression == BI_BITFIELDS) {
    DWORD masks[3];
    std::memcpy(masks, info->bmiColors, sizeof masks);
    if (masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F) {
      layout = Layout::Rgb565;
    } else if (masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F) {
      layout = Layout::Rgb555;
    } else {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
  } else if (h.biBitCount == 24 && h.biCompression == BI_RGB) {
    layout = Layout::Bgr24;
  } else if (h.biBitCount == 32 && h.biCompression == BI_RGB) {
    layout = Layout::Bgrx32;
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  // INT32_MIN is refused because its negation two lines down does not fit an int.
  if (h.biPlanes != 1 || h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const int height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  // DIB rows end on a four-byte boundary: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3
  // words, so 12 bytes.
  const size_t row = ((static_cast<size_t>(h.biWidth > 0 ? h.biWidth : 0) * h.biBitCount + 31) / 32) * 4;
  auto b = std::make_unique<Bitmap>();
  if (!AllocateRows(b.get(), h.biWidth, height, h.biBitCount, row)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  b->layout = layout;
  b->dib = true;
  // A positive height means that the lowest row is stored first; RowOf turns the row number round,
  // so the drawing code counts from the top either way.
  b->bottom_up = h.biHeight > 0;
  // The program draws through this pointer directly. It stays good until the bitmap is deleted,
  // because a DIB section's rows are not allocated again.
  if (bits) *bits = b->bits;
  return Add(std::move(b));
}

// Copies raw rows in the bitmap's own layout and padding, cut off at its size, and returns the
// bytes taken. DIB sections and the screen surface are refused with 0.
LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits) {
  std::lock_guard<std::mutex> g(Lock());
  Bitmap* b = FindBitmap(bitmap);
  if (!b || !bits || b->dib || b == T().screen) return 0;
  const size_t n = bytes < b->bytes ? bytes : b->bytes;
  std::memcpy(b->bits, bits, n);
  return static_cast<LONG>(n);
}

LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits) {
  std::lock_guard<std::mutex> g(Lock());
  Bitmap* b = FindBitmap(bitmap);
  if (!b || !bits || bytes <= 0 || b->dib) return 0;
  const size_t n = static_cast<size_t>(bytes) < b->bytes ? static_cast<size_t>(bytes) : b->bytes;
  std::memcpy(bits, b->bits, n);
  return static_cast<LONG>(n);
}

// Clips the rectangle against both bitmaps, then copies row by row: raw bytes when the layouts
// agree, through COLORREF values when they differ. A copy clipped away entirely succeeds without a
// change notice.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop) {
  Notify notify;
  std::lock_guard<std::mutex> g(Lock());
  Dc* d = FindDc(dst);
  Dc* s = FindDc(src);
  if (!d || !s || rop != SRCCOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  Bitmap* to = TargetOf(d);
  Bitmap* from = TargetOf(s);
  if (!to || !from || width < 0 || height < 0) return FALSE;
  // Clip to the source bitmap, then the destination, moving both corners together.
  int dx, dy;
  if (!ClipTo(from->width, from->height, &src_x, &src_y, &width, &height, &dx, &dy)) return TRUE;
  // What was cut from the source's left and top moves the destination as well. With src_x -5, x 10
  // and width 20, the copy becomes 15 pixels from 0 to 15. The second clip moves the source in the
  // same way.
  x = static_cast<int>(static_cast<int64_t>(x) + dx);
  y = static_cast<int>(static_cast<int64_t>(y) + dy);
  if (!ClipTo(to->width, to->height, &x, &y, &width, &height, &dx, &dy)) return TRUE;
  src_x += dx;
  src_y += dy;
  const bool same_layout = to->layout == from->layout;
  const size_t bpp = static_cast<size_t>(to->bits_per_pixel / 8);
  // Rows are staged when both sides are one bitmap, so overlapping copies read the original pixels.
  std::vector<COLORREF> staged(static_cast<size_t>(width));
  std::vector<uint8_t> raw(same_layout ? static_cast<size_t>(width) * bpp : 0);
  for (int r = 0; r < height; ++r) {
    // When one bitmap is copied further down onto itself, rows run from the bottom up. With src_y
    // 0, y 2 and height 5, row 4 goes to 6 first and row 0 to 2 last, so no row is overwritten
    // before it is read. Overlap within a row is covered by the staging buffer.
    const int sy = src_y + (y > src_y && to == from ? height - 1 - r : r);
    const int ty = y + (sy - src_y);
    if (same_layout) {
      std::memcpy(raw.data(), RowOf(from, sy) + static_cast<size_t>(src_x) * bpp, raw.size());
      std::memcpy(RowOf(to, ty) + static_cast<size_t>(x) * bpp, raw.data(), raw.size());
    } else {
      ReadRow(from, src_x, sy, width, staged.data());
      WriteRow(to, x, ty, width, staged.data());
    }
  }
  Changed(d, &notify);
  return TRUE;
}

HBRUSH CreateSolidBrush(COLORREF colour) {
  std::lock_guard<std::mutex> g(Lock());
  auto b = std::make_unique<Brush>();
  // Keeps the three colour bytes and drops the top one.
  b->colour = colour & 0xFFFFFF;
  return Add(std::move(b));
}

// Right and bottom edges are exclusive. An empty rectangle, or one wholly outside the target,
// returns 1 as done; 0 is for bad arguments or a missing surface.
int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
  Notify notify;
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  Object* o = FindObject(brush);
  if (!dc || !rect || !o || o->kind != Kind::Brush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Bitmap* to = TargetOf(dc);
  if (!to) return 0;
  const COLORREF colour = static_cast<Brush*>(o)->colour;
  int x = rect->left, y = rect->top;
  // The difference of two LONGs can exceed an int, so it is formed in 64 bits and capped before
  // clipping.
  int w = static_cast<int>(static_cast<int64_t>(rect->right) - rect->left > INT32_MAX
                               ? INT32_MAX
                               : static_cast<int64_t>(rect->right) - rect->left);
  int h = static_cast<int>(static_cast<int64_t>(rect->bottom) - rect->top > INT32_MAX
                               ? INT32_MAX
                               : static_cast<int64_t>(rect->bottom) - rect->top);
  int dx, dy;
  if (w <= 0 || h <= 0 || !ClipTo(to->width, to->height, &x, &y, &w, &h, &dx, &dy)) return 1;
  // One row is filled pixel by pixel, the others are copies of it.
  uint8_t pixel[4];
  EncodePixel(to->layout, colour, pixel);
  const size_t bpp = static_cast<size_t>(BytesPerPixel(to->layout));
  uint8_t* first = RowOf(to, y) + static_cast<size_t>(x) * bpp;
  for (int c = 0; c < w; ++c) std::memcpy(first + static_cast<size_t>(c) * bpp, pixel, bpp);
  // Goes through RowOf for each row, because in a bottom-up bitmap the next row down lies earlier
  // in memory.
  for (int r = 1; r < h; ++r) std::memcpy(RowOf(to, y + r) + static_cast<size_t>(x) * bpp, first, w * bpp);
  Changed(dc, &notify);
  return 1;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
  Notify notify;
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  Bitmap* to = dc ? TargetOf(dc) : nullptr;
  if (!to || x < 0 || y < 0 || x >= to->width || y >= to->height) return CLR_INVALID;
  WritePixel(to, x, y, colour & 0xFFFFFF);
  Changed(dc, &notify);
  // Returns the colour as stored, which can differ from the one asked for: in Rgb565 a red of 10
  // is kept as 1 and reads back as 8.
  return ReadPixel(to, x, y);
}

COLORREF GetPixel(HDC handle, int x, int y) {
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  Bitmap* from = dc ? TargetOf(dc) : nullptr;
  if (!from || x < 0 || y < 0 || x >= from->width || y >= from->height) return CLR_INVALID;
  return ReadPixel(from, x, y);
}

// Stores the request alone; no font file is looked for until Realize is given the record.
HFONT CreateFontIndirectW(const LOGFONTW* log) {
  std::lock_guard<std::mutex> g(Lock());
  if (!log) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto f = std::make_unique<Font>();
  f->log = *log;
  // Ends the name even when the caller filled the whole array.
  f->log.lfFaceName[LF_FACESIZE - 1] = 0;
  return Add(std::move(f));
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  if (!dc) return CLR_INVALID;
  const COLORREF previous = dc->text_colour;
  // Stored colours are cut to 24 bits, so a previous colour returned later cannot be mistaken for
  // CLR_INVALID.
  dc->text_colour = colour & 0xFFFFFF;
  return previous;
}

COLORREF GetTextColor(HDC handle) {
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  return dc ? dc->text_colour : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  if (!dc) return CLR_INVALID;
  const COLORREF previous = dc->bk_colour;
  dc->bk_colour = colour & 0xFFFFFF;
  return previous;
}

int SetBkMode(HDC handle, int mode) {
  std::lock_guard<std::mutex> g(Lock());
  Dc* dc = FindDc(handle);
  // Any mode but these two is refused with 0 and the DC keeps its setting.
  if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
  const int previous = dc->bk_mode;
  dc->bk_mode = mode;
  return previous;
}

// The buffer must hold width * height WORDs in 5-6-5, with no padding between rows. Screen may
// resize the surface first, so a caller still using an old size gets FALSE and not a mismatched
// picture.
BOOL CopyScreenSurface(WORD* pixels, int width, int height) {
  std::lock_guard<std::mutex> g(Lock());
  MakeStock();
  Bitmap* s = Screen();
  if (!pixels || !s || s->width != width || s->height != height) return FALSE;
  std::memcpy(pixels, s->bits, s->bytes);
  return TRUE;
}

// A drawing call under way may already have copied the old pair into its Notify and will call it
// after releasing the lock. The old context must therefore stay valid until such calls return. A
// null listener turns the notices off.
void SetScreenSurfaceListener(ScreenSurfaceListener listener, void* context) {
  std::lock_guard<std::mutex> g(Lock());
  T().listener = listener;
  T().listener_context = context;
}
