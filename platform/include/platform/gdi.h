// The device's drawing interface: device contexts (the screen's, a window's, memory DCs), 16- and 24-bit
// bitmaps and DIB sections, brushes, fonts, block transfers, rectangle fills and text (DrawTextW,
// GetTextExtentExPointW). Text is drawn with FreeType, anti-aliased in grey levels; the face "Tahoma" is
// the Tahoma-metric font of the system's wine fonts (regular, and bold from weight 600), DejaVu Sans
// where those are missing; every other face name gets the same fonts.
//
// Pixel formats: a device-dependent bitmap (CreateBitmap, CreateCompatibleBitmap) of 16 bits is RGB565,
// as the device's screen; a 16-bit DIB section is RGB555 with BI_RGB and takes its masks (565 or 555)
// with BI_BITFIELDS; 24- and 32-bit DIB sections are blue, green, red(, unused) bytes, bottom-up for a
// positive height and top-down for a negative one, rows padded to 4 bytes.
//
// Window DCs and the screen DC (GetDC) draw into the screen surface, one per process, of the device's
// screen size (RGB565, top row first); the device's screen shows it. GetDeviceCaps(LOGPIXELSX/Y) reports
// the screen's logical DPI: the third number of the device's "screen" settings ("width height dpi"),
// 192 when it is missing.
//
// Every call is safe from several threads (one lock guards all GDI objects). Handles are checked: a
// handle that is not a live object of the right kind fails the call. Italic, underline and strike-out
// fonts and rotated text are drawn upright and plain.
#pragma once

#include "platform/types.h"

typedef DWORD COLORREF;
#define RGB(r, g, b)                                                                                \
  (static_cast<COLORREF>((static_cast<BYTE>(r)) | (static_cast<DWORD>(static_cast<BYTE>(g)) << 8) | \
                         (static_cast<DWORD>(static_cast<BYTE>(b)) << 16)))
#define GetRValue(c) (static_cast<BYTE>((c)&0xFF))
#define GetGValue(c) (static_cast<BYTE>(((c) >> 8) & 0xFF))
#define GetBValue(c) (static_cast<BYTE>(((c) >> 16) & 0xFF))
#define CLR_INVALID 0xFFFFFFFFu

// Raster operation of BitBlt (only a plain copy is supported).
#ifndef SRCCOPY
#define SRCCOPY 0x00CC0020
#endif

// Background modes.
#define TRANSPARENT 1
#define OPAQUE 2

// GetDeviceCaps indexes.
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define LOGPIXELSX 88
#define LOGPIXELSY 90

// Fonts.
#define LF_FACESIZE 32
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900
#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define OUT_DEFAULT_PRECIS 0
#define OUT_RASTER_PRECIS 6
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3  // drawn without grey levels
#define ANTIALIASED_QUALITY 4
#define CLEARTYPE_QUALITY 5  // grey levels, as every other quality
#define DEFAULT_PITCH 0
#define FF_DONTCARE 0

struct LOGFONTW {
  LONG lfHeight;  // > 0: cell height (ascent + descent) in pixels; < 0: character height; 0: 12 pixels;
                  // at most 1024 pixels
  LONG lfWidth;   // not used: characters keep their own widths
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  WCHAR lfFaceName[LF_FACESIZE];
};
typedef LOGFONTW LOGFONT;

struct TEXTMETRICW {
  LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth, tmMaxCharWidth,
      tmWeight;
};

// Bitmaps and DIBs.
#define BI_RGB 0
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0

struct BITMAPINFOHEADER {
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  // > 0 bottom-up, < 0 top-down
  WORD biPlanes;
  WORD biBitCount;  // 16, 24 or 32
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  DWORD biClrUsed;
  DWORD biClrImportant;
};
struct RGBQUAD {
  BYTE rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
// With BI_BITFIELDS the three colour masks (red, green, blue) follow the header as DWORDs in bmiColors.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[3];
};

struct BITMAP {
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  LPVOID bmBits;  // the pixels of a DIB section; null for other bitmaps
};

// Device contexts. GetDC(null) is the screen's DC, GetDC(window) the window's; both draw into the
// screen surface. A memory DC starts with a 1 x 1 bitmap of its own selected.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int GetDeviceCaps(HDC dc, int index);

// Objects. SelectObject returns the previous object of that kind (null on failure); an object selected
// into a DC cannot be deleted (DeleteObject fails) until it is deselected.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
// BITMAP for a bitmap, LOGFONTW for a font; the number of bytes written, 0 on failure.
int GetObjectW(HGDIOBJ object, int size, LPVOID out);

// Bitmaps: 16, 24 or 32 bits per pixel, one plane; `bits` (may be null: all zero) holds the initial rows,
// each padded to an even number of bytes. Sizes up to 16384 a side and 2^26 pixels.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bits_per_pixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
// Copies up to `bytes` bytes of rows into or out of a bitmap; the number of bytes copied, 0 on failure.
LONG SetBitmapBits(HBITMAP bitmap, DWORD bytes, const void* bits);
LONG GetBitmapBits(HBITMAP bitmap, LONG bytes, LPVOID bits);

// Drawing. Everything is clipped to the destination bitmap; BitBlt copies only the part of the source
// rectangle that lies inside the source bitmap and converts between the pixel formats.
BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int src_x, int src_y, DWORD rop);
HBRUSH CreateSolidBrush(COLORREF colour);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
COLORREF GetPixel(HDC dc, int x, int y);

// Text.
HFONT CreateFontIndirectW(const LOGFONTW* font);
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);

// DrawTextW formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004  // with DT_SINGLELINE only
#define DT_BOTTOM 0x00000008   // with DT_SINGLELINE only
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_NOCLIP 0x00000100
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_END_ELLIPSIS 0x00008000
#define DT_WORD_ELLIPSIS 0x00040000

// Draws `count` characters of `text` (-1: up to its terminator) into the rectangle with the DC's font,
// text colour and background mode. Lines break at CR, LF and CR LF unless DT_SINGLELINE; with
// DT_WORDBREAK also between words where a line would pass the right edge (a word wider than the
// rectangle stands alone on its line). A line wider than the rectangle ends in "..." with
// DT_END_ELLIPSIS or DT_WORD_ELLIPSIS. Without DT_NOPREFIX "&x" draws x underlined and "&&" one
// ampersand. Tabs and other control characters take no room and are not drawn. Drawing is clipped to
// the rectangle unless DT_NOCLIP. DT_CALCRECT draws nothing and sets the rectangle's right and bottom
// to the size the text needs (lines, word breaks and ellipses as drawing would make them).
// The result is the height of the text (with DT_VCENTER or DT_BOTTOM of a single line: the offset from
// the rectangle's top to the bottom of the text), 0 on failure.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format);
// The width and height of `count` characters; with `fit` the number of characters whose extent stays
// within `max_extent`; with `extents` the extent of the text up to and including each character (the
// array holds `count` entries). The second half of a surrogate pair adds nothing.
BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int max_extent, int* fit, int* extents,
                           SIZE* size);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);

// The screen surface, for the device's screen: copies it (RGB565, top row first) into `pixels` when its
// size is width x height and returns TRUE, else FALSE. The listener is called after every change of the
// surface by a transfer or fill into a window or screen DC.
BOOL CopyScreenSurface(WORD* pixels, int width, int height);
typedef void (*ScreenSurfaceListener)(void* context);
void SetScreenSurfaceListener(ScreenSurfaceListener listener, void* context);
