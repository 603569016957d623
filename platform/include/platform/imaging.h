// The imaging service: a factory that decodes PNG and JPEG pictures into images, gives thumbnails, and
// makes bitmaps of an image at any size in the pixel format asked for, whose pixels are then read
// through LockBits, and draws images into device contexts. The format is found from the content, never
// from the file name; content that is neither PNG nor JPEG fails with E_FAIL.
//
// Backed by libpng and libjpeg-turbo. A JPEG asked for at a smaller size is scaled while it is decoded
// (in eighths of its size, down to 1/8) and resampled to the exact size afterwards. Limits, refused with
// E_OUTOFMEMORY: a file above IMAGING_MAX_FILE_BYTES, a picture or a bitmap wider or higher than
// IMAGING_MAX_SIDE or with more than IMAGING_MAX_PIXELS pixels. Damaged or truncated data fails with
// E_FAIL (a JPEG that ends early too); a file that cannot be read answers HRESULT_FROM_WIN32 of the
// file error.
//
// Thread safety: the factory is one process-wide object; images are immutable once made, so one image
// may be read by several threads at once; a bitmap holds at most one lock at a time.
#pragma once

#include "platform/com.h"
#include "platform/types.h"

#define IMAGING_MAX_FILE_BYTES (64u * 1024u * 1024u)
#define IMAGING_MAX_SIDE 8192u
#define IMAGING_MAX_PIXELS (32u * 1024u * 1024u)

#ifndef HRESULT_FROM_WIN32
#define HRESULT_FROM_WIN32(e) \
  (static_cast<HRESULT>(e) <= 0 ? static_cast<HRESULT>(e) : static_cast<HRESULT>(((e)&0xFFFFu) | 0x80070000u))
#endif

// Pixel format ids: index in bits 0-7, bits per pixel in bits 8-15, flags above.
typedef INT PixelFormatID;
#define PixelFormatIndexed 0x00010000
#define PixelFormatGDI 0x00020000
#define PixelFormatAlpha 0x00040000
#define PixelFormatPAlpha 0x00080000
#define PixelFormatCanonical 0x00200000
#define PixelFormatDontCare 0
#define PixelFormat16bppRGB555 0x00021005
#define PixelFormat16bppRGB565 0x00021006
#define PixelFormat24bppRGB 0x00021808
#define PixelFormat32bppRGB 0x00022009
#define PixelFormat32bppARGB 0x0026200A
#define GetPixelFormatSize(format) (((format) >> 8) & 0xFF)
#define IsAlphaPixelFormat(format) (((format)&PixelFormatAlpha) != 0)

// Resampling when a bitmap's size differs from its image's. Nearest neighbour takes one source pixel;
// the others average (shrinking: the area each target pixel covers; enlarging: the two nearest rows and
// columns).
enum InterpolationHint {
  InterpolationHintDefault = 0,
  InterpolationHintNearestNeighbor = 1,
  InterpolationHintBilinear = 2,
  InterpolationHintAveraging = 3,
  InterpolationHintBicubic = 4,
};

// LockBits flags.
#define ImageLockModeRead 0x0001
#define ImageLockModeWrite 0x0002

enum BufferDisposalFlag {
  BufferDisposalFlagNone = 0,  // the factory copies the buffer; the caller keeps it
};

// {B96B3CAE-0728-11D3-9D7B-0000F81EF32E} and {B96B3CAF-...}: the encoded format of an image.
inline constexpr GUID ImageFormatJPEG = {
    0xB96B3CAE, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
inline constexpr GUID ImageFormatPNG = {
    0xB96B3CAF, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// {B96B3CAA-...}: an image already decoded (thumbnails).
inline constexpr GUID ImageFormatMemoryBMP = {
    0xB96B3CAA, 0x0728, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

struct ImageInfo {
  GUID RawDataFormat;
  PixelFormatID PixelFormat;  // PixelFormat32bppARGB for a picture with transparency, else 24bppRGB
  UINT Width;
  UINT Height;
  UINT TileWidth;
  UINT TileHeight;
  double Xdpi;
  double Ydpi;
  UINT Flags;
};

struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;  // bytes from one row to the next (rows are padded to 4 bytes)
  PixelFormatID PixelFormat;
  void* Scan0;  // first pixel of the locked rectangle
  UINT_PTR Reserved;
};

// {327ABDA8-072B-11D3-9D7B-0000F81EF32E}
inline constexpr CLSID CLSID_ImagingFactory = {
    0x327ABDA8, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// {327ABDA7-072B-11D3-9D7B-0000F81EF32E}
inline constexpr IID IID_IImagingFactory = {
    0x327ABDA7, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// {327ABDA9-072B-11D3-9D7B-0000F81EF32E}
inline constexpr IID IID_IImage = {
    0x327ABDA9, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};
// {327ABDAA-072B-11D3-9D7B-0000F81EF32E}
inline constexpr IID IID_IBitmapImage = {
    0x327ABDAA, 0x072B, 0x11D3, {0x9D, 0x7B, 0x00, 0x00, 0xF8, 0x1E, 0xF3, 0x2E}};

struct IImage : IUnknown {
  virtual HRESULT GetImageInfo(ImageInfo* info) = 0;
  // A new image of exactly width x height, the picture resampled to it (JPEG scaled while decoding).
  virtual HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) = 0;
  // Draws the whole picture (`source` must be null) resampled to `destination` of the DC, blended over
  // what is there by its transparency.
  virtual HRESULT Draw(HDC dc, const RECT* destination, const RECT* source) = 0;

 protected:
  ~IImage() = default;
};

struct IBitmapImage : IUnknown {
  virtual HRESULT GetSize(SIZE* size) = 0;
  virtual HRESULT GetPixelFormatID(PixelFormatID* format) = 0;
  // `rect` inside the bitmap (null = all of it); `format` 0 or the bitmap's own format (no conversion).
  // E_INVALIDARG for anything else; E_FAIL while the bitmap is locked.
  virtual HRESULT LockBits(const RECT* rect, UINT flags, PixelFormatID format, BitmapData* data) = 0;
  virtual HRESULT UnlockBits(BitmapData* data) = 0;

 protected:
  ~IBitmapImage() = default;
};

struct IImagingFactory : IUnknown {
  virtual HRESULT CreateImageFromFile(const WCHAR* path, IImage** image) = 0;
  virtual HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag disposal,
                                        IImage** image) = 0;
  // A bitmap of width x height (0 x 0 = the image's size) in one of the formats 16bppRGB555,
  // 16bppRGB565, 24bppRGB, 32bppRGB or 32bppARGB (bytes blue, green, red, alpha in memory).
  virtual HRESULT CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormatID format,
                                        InterpolationHint hint, IBitmapImage** bitmap) = 0;

 protected:
  ~IImagingFactory() = default;
};

// The class object behind CLSID_ImagingFactory, for CoCreateInstance.
HRESULT CreateImagingFactoryObject(REFIID iid, void** object);
