// The imaging factory and its objects: images (an encoded picture kept in memory, or decoded pixels
// for a thumbnail) and bitmaps (pixels in one format, read through LockBits).
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "imaging_internal.h"
#include "platform/files.h"
#include "platform/gdi.h"

// Turns encoded PNG or JPEG data into image objects and those into bitmaps or drawn pixels. The
// factory copies the input into its own malloc'ed buffer, checks signature and header, and wraps
// it in a Picture; pixels are decoded only when a thumbnail, a drawing or a bitmap is asked for,
// and again on each request. Buffers pass from function to function by ownership, so every failure
// path has to free what it holds at that point. Objects start with one reference, which belongs to
// the caller.
void FreeRgba(RgbaPixels* pixels) {
  std::free(pixels->data);
  pixels->data = nullptr;
  pixels->width = 0;
  pixels->height = 0;
}

bool ImagingSizeAllowed(uint64_t width, uint64_t height) {
  // The product is evaluated only when both sides are within their limit; with 32-bit sides it
  // cannot wrap in 64 bits.
  return width > 0 && height > 0 && width <= IMAGING_MAX_SIDE && height <= IMAGING_MAX_SIDE &&
         width * height <= IMAGING_MAX_PIXELS;
}

bool AllocateRgba(RgbaPixels* pixels, uint32_t width, uint32_t height) {
  // Cleared before the first check, so that after a failure the struct is empty and FreeRgba may
  // still be called on it.
  pixels->data = nullptr;
  pixels->width = 0;
  pixels->height = 0;
  if (!ImagingSizeAllowed(width, height)) return false;
  pixels->data = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(width) * height * 4));
  if (!pixels->data) return false;
  pixels->width = width;
  pixels->height = height;
  return true;
}

bool SniffPicture(const uint8_t* data, size_t size, PictureKind* kind) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // The size is tested before any byte is read, so short or empty data simply matches neither
  // signature.
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
    *kind = kPicturePng;
    return true;
  }
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    *kind = kPictureJpeg;
    return true;
  }
  return false;
}

namespace {

// Answered only by the factory's own images, so that a foreign IImage is never taken for one.
constexpr IID kIidOwnPicture = {0x5E1F7C21, 0x3A4B, 0x4C8D, {0x9E, 0x01, 0x72, 0x35, 0xA8, 0x6B, 0xD0, 0x14}};

// Reference counting shared by the objects; the last Release deletes.
template <typename Interface>
class Counted : public Interface {
 public:
  // The count starts at 1 for the creator, so a new object is handed out without an AddRef.
  ULONG AddRef() override { return ++count_; }
  ULONG Release() override {
    // The decremented value is kept in a local because the object, and count_ with it, may be gone
    // by the return.
    const ULONG left = --count_;
    if (left == 0) delete this;
    return left;
  }

 protected:
  virtual ~Counted() = default;
  // The shared part of QueryInterface: a match adds a reference that the caller must release, and
  // a miss clears the output pointer.
  HRESULT Answer(REFIID iid, const IID& own, void** object) {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, own)) {
      AddRef();
      *object = static_cast<Interface*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }

 private:
  std::atomic<ULONG> count_{1};
};

// An immutable image in one of two states: encoded_ set, with pixels decoded on demand, or
// encoded_ null, with decoded_ holding a thumbnail's pixels. The methods tell the states apart by
// encoded_ alone, and the destructor frees both because the unused one is null.
class Picture final : public Counted<IImage> {
 public:
  // Takes ownership of `encoded` (an encoded file) or of `decoded` (pixels of a thumbnail).
  Picture(uint8_t* encoded, size_t size, const PictureHeader& header)
      : encoded_(encoded), size_(size), header_(header), decoded_{0, 0, nullptr} {}
  Picture(RgbaPixels decoded, bool alpha) : encoded_(nullptr), size_(0), decoded_(decoded) {
    // The kind only fills the field here: with encoded_ null it is not consulted, and GetImageInfo
    // reports a memory bitmap.
    header_ = {kPicturePng, decoded.width, decoded.height, alpha};
  }

  HRESULT QueryInterface(REFIID iid, void** object) override {
    // The pointer stored is a Picture*, not an IImage*, because CreateBitmapFromImage casts the
    // void* straight back to Picture*.
    if (object && IsEqualIID(iid, kIidOwnPicture)) {
      AddRef();
      *object = this;
      return S_OK;
    }
    return Answer(iid, IID_IImage, object);
  }

  HRESULT GetImageInfo(ImageInfo* info) override {
    if (!info) return E_POINTER;
    // Fields that are not assigned below are thus reported as zero.
    std::memset(info, 0, sizeof(*info));
    info->RawDataFormat =
        encoded_ ? (header_.kind == kPicturePng ? ImageFormatPNG : ImageFormatJPEG) : ImageFormatMemoryBMP;
    info->PixelFormat = header_.alpha ? PixelFormat32bppARGB : PixelFormat24bppRGB;
    info->Width = header_.width;
    info->Height = header_.height;
    info->TileWidth = header_.width;
    info->TileHeight = 1;
    info->Xdpi = 96.0;
    info->Ydpi = 96.0;
    return S_OK;
  }

  HRESULT GetThumbnail(UINT width, UINT height, IImage** thumbnail) override {
    if (!thumbnail) return E_POINTER;
    *thumbnail = nullptr;
    if (!ImagingSizeAllowed(width, height)) return E_INVALIDARG;
    RgbaPixels pixels;
    // The thumbnail gets its own pixels, so it stays usable after this image has been released.
    HRESULT hr = Pixels(width, height, InterpolationHintDefault, &pixels);
    if (FAILED(hr)) return hr;
    Picture* made = new (std::nothrow) Picture(pixels, header_.alpha);
    if (!made) {
      // The constructor never ran, so the pixels still belong to this function.
      FreeRgba(&pixels);
      return E_OUTOFMEMORY;
    }
    *thumbnail = made;
    return S_OK;
  }

  HRESULT Draw(HDC dc, const RECT* destination, const RECT* source) override {
    if (!dc || !destination) return E_POINTER;
    // Only the whole picture can be drawn; a source rectangle is refused rather than ignored.
    if (source) return E_INVALIDARG;
    // Widened before subtracting: right 2147483647 and left -1 give 2147483648, which would
    // overflow a 32-bit LONG.
    const int64_t width = int64_t{destination->right} - destination->left;
    const int64_t height = int64_t{destination->bottom} - destination->top;
    // A negative extent is passed as 0, so an inverted rectangle is refused just like an empty
    // one.
    if (!ImagingSizeAllowed(width > 0 ? width : 0, height > 0 ? height : 0)) return E_INVALIDARG;
    RgbaPixels pixels;
    HRESULT hr = Pixels(static_cast<uint32_t>(width), static_cast<uint32_t>(height), InterpolationHintDefault,
                        &pixels);
    if (FAILED(hr)) return hr;
    // A picture with transparency: the destination is copied out into a 32-bit top-down DIB, the
    // picture blended into it, and the result copied back. An opaque one is only written.
    const bool opaque = !header_.alpha;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(width);
    // A negative height makes the DIB top-down, so its row 0 is the picture's row 0 and both can
    // be walked forwards.
    info.bmiHeader.biHeight = -static_cast<LONG>(height);
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = opaque ? 24 : 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC work = CreateCompatibleDC(dc);
    // Each step depends on the one before and yields null after a failure; hr stays E_FAIL unless
    // the final BitBlt succeeds, and the cleanup tests each handle separately.
    HBITMAP dib = work ? CreateDIBSection(work, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    HGDIOBJ old = dib ? SelectObject(work, dib) : nullptr;
    hr = E_FAIL;
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    if (old && bits && opaque) {
      // DIB rows are padded to 4 bytes: 5 pixels take 15 bytes, and (15 + 3) & ~3 gives a stride
      // of 16.
      const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~static_cast<size_t>(3);
      for (int y = 0; y < h; ++y) {
        uint8_t* out = static_cast<uint8_t*>(bits) + y * stride;
        const uint8_t* in = pixels.data + static_cast<size_t>(y) * w * 4;
        for (int x = 0; x < w; ++x, out += 3, in += 4) {
          // The decoded pixels are red, green, blue, while a DIB stores blue first.
          out[0] = in[2];
          out[1] = in[1];
          out[2] = in[0];
        }
      }
      if (BitBlt(dc, destination->left, destination->top, w, h, work, 0, 0, SRCCOPY)) hr = S_OK;
    } else if (old && bits && BitBlt(work, 0, 0, w, h, dc, destination->left, destination->top, SRCCOPY)) {
      uint8_t* out = static_cast<uint8_t*>(bits);
      const uint8_t* in = pixels.data;
      // At 32 bits a row needs no padding, so the whole picture can be handled as one run of
      // pixels.
      for (size_t i = 0, n = static_cast<size_t>(w) * h; i < n; ++i, out += 4, in += 4) {
        const uint32_t a = in[3];
        // Fully transparent pixels keep the destination colour that was copied in above.
        if (a == 0) continue;
        if (a == 255) {
          out[0] = in[2];
          out[1] = in[1];
          out[2] = in[0];
          continue;
        }
        // Adding 127 rounds to the nearest value instead of down. With colour 200 over 100 at
        // alpha 128: 25600 + 12700 + 127 = 38427, and divided by 255 that is 150.
        out[0] = static_cast<uint8_t>((in[2] * a + out[0] * (255 - a) + 127) / 255);
        out[1] = static_cast<uint8_t>((in[1] * a + out[1] * (255 - a) + 127) / 255);
        out[2] = static_cast<uint8_t>((in[0] * a + out[2] * (255 - a) + 127) / 255);
      }
      if (BitBlt(dc, destination->left, destination->top, w, h, work, 0, 0, SRCCOPY)) hr = S_OK;
    }
    // A bitmap must not be deleted while it is selected into a DC, so the old one goes back first.
    if (old) SelectObject(work, old);
    if (dib) DeleteObject(dib);
    if (work) DeleteDC(work);
    FreeRgba(&pixels);
    return hr;
  }

  // The picture's pixels at width x height.
  HRESULT Pixels(uint32_t width, uint32_t height, InterpolationHint hint, RgbaPixels* out) const {
    RgbaPixels full = {0, 0, nullptr};
    HRESULT hr;
    if (!encoded_) {
      // A thumbnail is resampled from its stored pixels, which remain owned by this object; the
      // result is a separate buffer.
      return ResampleRgba(decoded_, width, height, hint, !header_.alpha, out);
    } else if (header_.kind == kPicturePng) {
      hr = DecodePng(encoded_, size_, &full);
    } else {
      // The wanted size lets the decoder scale down cheaply. A 1600 x 1200 JPEG wanted at 200 x
      // 150 comes out at 1/8 and needs no resampling; wanted at 300 x 225 it comes out at 400 x
      // 300 and is resampled below.
      hr = DecodeJpeg(encoded_, size_, width, height, &full);
    }
    if (FAILED(hr)) return hr;
    // An exact fit hands the decoded buffer itself to the caller, who must free it; otherwise it
    // is freed here after resampling.
    if (full.width == width && full.height == height) {
      *out = full;
      return S_OK;
    }
    hr = ResampleRgba(full, width, height, hint, !header_.alpha, out);
    FreeRgba(&full);
    return hr;
  }

  // The picture's pixels at width x height, handed to `sink` row by row.
  HRESULT Rows(uint32_t width, uint32_t height, InterpolationHint hint, bool rgb565, RgbaRowSink sink,
               void* context) const {
    // Like Pixels, but the target is never held as one RGBA buffer. The sink may already have
    // received rows when this fails, so the caller has to discard them.
    if (!encoded_) return ResampleRows(decoded_, width, height, hint, !header_.alpha, rgb565, sink, context);
    if (header_.kind == kPictureJpeg) {
      // Decoded rows go straight into the resampler, which keeps only the few it still needs.
      RowResampler resampler(width, height, hint, !header_.alpha, rgb565, sink, context);
      const HRESULT hr = DecodeJpegRows(encoded_, size_, width, height, &resampler);
      // A successful decode is not enough: the call fails unless the resampler has handed over
      // every target row.
      return FAILED(hr) ? hr : resampler.Done() ? S_OK : E_FAIL;
    }
    RgbaPixels full = {0, 0, nullptr};
    HRESULT hr = DecodePng(encoded_, size_, &full);
    // A failed decode skips the resampling but still reaches the FreeRgba below, which accepts a
    // null buffer.
    if (SUCCEEDED(hr)) hr = ResampleRows(full, width, height, hint, !header_.alpha, rgb565, sink, context);
    FreeRgba(&full);
    return hr;
  }

  const PictureHeader& header() const { return header_; }

 private:
  // Private, so that an image is destroyed through Release and not directly or on the stack.
  ~Picture() override {
    std::free(encoded_);
    FreeRgba(&decoded_);
  }

  uint8_t* encoded_;
  size_t size_;
  PictureHeader header_;
  RgbaPixels decoded_;
};

// Owns one malloc'ed pixel buffer of fixed size and format. LockBits gives a pointer straight into
// it, so callers must not use that pointer after the last Release.
class Bitmap final : public Counted<IBitmapImage> {
 public:
  Bitmap(uint8_t* bits, uint32_t width, uint32_t height, int32_t stride, PixelFormatID format)
      : bits_(bits), width_(width), height_(height), stride_(stride), format_(format) {}

  HRESULT QueryInterface(REFIID iid, void** object) override { return Answer(iid, IID_IBitmapImage, object); }

  HRESULT GetSize(SIZE* size) override {
    if (!size) return E_POINTER;
    size->cx = static_cast<LONG>(width_);
    size->cy = static_cast<LONG>(height_);
    return S_OK;
  }

  HRESULT GetPixelFormatID(PixelFormatID* format) override {
    if (!format) return E_POINTER;
    *format = format_;
    return S_OK;
  }

  HRESULT LockBits(const RECT* rect, UINT flags, PixelFormatID format, BitmapData* data) override {
    if (!data) return E_POINTER;
    // No conversion is done: the format must be the bitmap's own, or 0 to accept whatever it is.
    if (format != 0 && format != format_) return E_INVALIDARG;
    if (!(flags & (ImageLockModeRead | ImageLockModeWrite))) return E_INVALIDARG;
    RECT all = {0, 0, static_cast<LONG>(width_), static_cast<LONG>(height_)};
    const RECT r = rect ? *rect : all;
    // Right and bottom are exclusive, so they may equal the bitmap's size, but an empty rectangle
    // is refused.
    if (r.left < 0 || r.top < 0 || r.left >= r.right || r.top >= r.bottom || r.right > all.right ||
        r.bottom > all.bottom)
      return E_INVALIDARG;
    bool expected = false;
    // One lock at a time, even for reading or for separate rectangles. It is taken after all
    // argument checks, so a refused call does not leave the bitmap locked.
    if (!locked_.compare_exchange_strong(expected, true)) return E_FAIL;
    data->Width = static_cast<UINT>(r.right - r.left);
    data->Height = static_cast<UINT>(r.bottom - r.top);
    // The stride is that of the whole bitmap even for a partial rectangle, so adding it to Scan0
    // reaches the same column one row down.
    data->Stride = stride_;
    data->PixelFormat = format_;
    // For example, left 2 and top 1 in a 24-bit bitmap with stride 16 start at byte 1 * 16 + 2 * 3
    // = 22.
    data->Scan0 = bits_ + static_cast<size_t>(r.top) * stride_ +
                  static_cast<size_t>(r.left) * (GetPixelFormatSize(format_) / 8);
    data->Reserved = 0;
    return S_OK;
  }

  HRESULT UnlockBits(BitmapData* data) override {
    if (!data) return E_POINTER;
    bool expected = true;
    // Nothing is copied back, since the caller worked on the bitmap's own bytes. Without a
    // matching lock the exchange fails and the call reports E_FAIL.
    return locked_.compare_exchange_strong(expected, false) ? S_OK : E_FAIL;
  }

 private:
  ~Bitmap() override { std::free(bits_); }

  uint8_t* bits_;
  uint32_t width_, height_;
  int32_t stride_;
  PixelFormatID format_;
  std::atomic<bool> locked_{false};
};

// One row of RGBA pixels stored in the format; the format is chosen once per row.
void StoreRow(uint8_t* out, const uint8_t* rgba, uint32_t width, PixelFormatID format) {
  switch (format) {
    case PixelFormat16bppRGB565:
      StoreRgb16Row(reinterpret_cast<uint16_t*>(out), rgba, width, true);
      break;
    case PixelFormat16bppRGB555:
      StoreRgb16Row(reinterpret_cast<uint16_t*>(out), rgba, width, false);
      break;
    case PixelFormat24bppRGB:
      for (uint32_t x = 0; x < width; ++x, rgba += 4, out += 3) {
        out[0] = rgba[2];
        out[1] = rgba[1];
        out[2] = rgba[0];
      }
      break;
    default:  // 32bppRGB and 32bppARGB: blue, green, red, alpha
      for (uint32_t x = 0; x < width; ++x, rgba += 4, out += 4) {
        out[0] = rgba[2];
        out[1] = rgba[1];
        out[2] = rgba[0];
        // Without an alpha channel in the format the fourth byte is filled with 0xFF.
        out[3] = format == PixelFormat32bppARGB ? rgba[3] : 0xFF;
      }
      break;
  }
}

bool BitmapFormatKnown(PixelFormatID format) {
  return format == PixelFormat16bppRGB555 || format == PixelFormat16bppRGB565 ||
         format == PixelFormat24bppRGB || format == PixelFormat32bppRGB || format == PixelFormat32bppARGB;
}

// Takes ownership of the malloc'ed data in every case: it goes to the new Picture or is freed on
// failure, so callers must not touch it afterwards. Only the header is read here, so damage
// further on shows up when pixels are first needed.
HRESULT MakePicture(uint8_t* data, size_t size, IImage** image) {
  PictureKind kind;
  PictureHeader header;
  HRESULT hr = E_FAIL;
  if (SniffPicture(data, size, &kind))
    hr = kind == kPicturePng ? ReadPngHeader(data, size, &header) : ReadJpegHeader(data, size, &header);
  if (FAILED(hr)) {
    std::free(data);
    return hr;
  }
  Picture* picture = new (std::nothrow) Picture(data, size, header);
  if (!picture) {
    std::free(data);
    return E_OUTOFMEMORY;
  }
  *image = picture;
  return S_OK;
}

// Reads a whole file of at most IMAGING_MAX_FILE_BYTES into a malloc'ed buffer.
HRESULT ReadWholeFile(const WCHAR* path, uint8_t** data, size_t* size) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    // Read at once, before another call can change the thread's last error.
    const DWORD error = GetLastError();
    return error ? HRESULT_FROM_WIN32(error) : E_FAIL;
  }
  DWORD high = 0;
  const DWORD low = GetFileSize(file, &high);
  HRESULT hr = S_OK;
  uint8_t* buffer = nullptr;
  // INVALID_FILE_SIZE can also be the low half of a real size, so the last error decides; such a
  // size then falls to the limit check.
  if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) {
    hr = E_FAIL;
  } else if (high != 0 || low > IMAGING_MAX_FILE_BYTES) {
    hr = E_OUTOFMEMORY;
  } else if (!(buffer = static_cast<uint8_t*>(std::malloc(low ? low : 1)))) {
    hr = E_OUTOFMEMORY;
  } else {
    DWORD done = 0;
    while (done < low) {
      DWORD got = 0;
      // A read may return fewer bytes than asked for, hence the loop. Zero bytes means the file
      // ended early, and done then differs from low.
      if (!ReadFile(file, buffer + done, low - done, &got, nullptr) || got == 0) break;
      done += got;
    }
    if (done != low) hr = HRESULT_FROM_WIN32(ERROR_READ_FAULT);
  }
  CloseHandle(file);
  if (FAILED(hr)) {
    std::free(buffer);
    return hr;
  }
  *data = buffer;
  *size = low;
  return S_OK;
}

// A single static object whose creation methods clear the output pointer before doing anything
// that can fail, so a caller never sees a stale one.
class Factory final : public IImagingFactory {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IImagingFactory)) {
      *object = static_cast<IImagingFactory*>(this);
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // The one factory lives as long as the process.
  ULONG AddRef() override { return 2; }
  // Fixed values stand in for a count, so unbalanced calls cannot destroy the static object.
  ULONG Release() override { return 1; }

  HRESULT CreateImageFromFile(const WCHAR* path, IImage** image) override {
    if (!image) return E_POINTER;
    *image = nullptr;
    if (!path) return E_INVALIDARG;
    uint8_t* data = nullptr;
    size_t size = 0;
    HRESULT hr = ReadWholeFile(path, &data, &size);
    if (FAILED(hr)) return hr;
    return MakePicture(data, size, image);
  }

  HRESULT CreateImageFromBuffer(const void* buffer, UINT size, BufferDisposalFlag, IImage** image) override {
    if (!image) return E_POINTER;
    *image = nullptr;
    if (!buffer && size) return E_INVALIDARG;
    if (size > IMAGING_MAX_FILE_BYTES) return E_OUTOFMEMORY;
    uint8_t* data = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!data) return E_OUTOFMEMORY;
    // The copy lets the caller free or reuse its buffer as soon as this returns. An empty buffer
    // may be null, which memcpy must not be given.
    if (size) std::memcpy(data, buffer, size);
    return MakePicture(data, size, image);
  }

  HRESULT CreateBitmapFromImage(IImage* image, UINT width, UINT height, PixelFormatID format,
                                InterpolationHint hint, IBitmapImage** bitmap) override {
    if (!bitmap) return E_POINTER;
    *bitmap = nullptr;
    if (!image || !BitmapFormatKnown(format)) return E_INVALIDARG;
    // Only images made by this factory can be read.
    void* own = nullptr;
    // Success adds a reference that keeps the picture alive while its rows are read; each exit
    // after this point has to release it.
    if (FAILED(image->QueryInterface(kIidOwnPicture, &own)) || !own) return E_INVALIDARG;
    Picture* picture = static_cast<Picture*>(own);
    // Both zero means the picture's own size; a single zero is refused below.
    if (width == 0 && height == 0) {
      width = picture->header().width;
      height = picture->header().height;
    }
    if (!ImagingSizeAllowed(width, height)) {
      picture->Release();
      return width == 0 || height == 0 ? E_INVALIDARG : E_OUTOFMEMORY;
    }
    const uint32_t bytes_per_pixel = GetPixelFormatSize(format) / 8;
    // Rows are padded to 4 bytes: 5 pixels of 16 bits use 10 bytes and get a stride of 12.
    const size_t stride = (static_cast<size_t>(width) * bytes_per_pixel + 3) & ~static_cast<size_t>(3);
    uint8_t* bits = static_cast<uint8_t*>(std::malloc(stride * height));
    if (!bits) {
      picture->Release();
      return E_OUTOFMEMORY;
    }
    struct Target {
      uint8_t* bits;
      size_t stride, used;
      uint32_t width;
      PixelFormatID format;
    } target = {bits, stride, static_cast<size_t>(width) * bytes_per_pixel, width, format};
    // Captures nothing, so it converts to the plain function pointer that Rows takes; its state
    // travels through context.
    auto store = [](void* context, uint32_t y, const uint8_t* rgba) {
      const Target* t = static_cast<const Target*>(context);
      uint8_t* to = t->bits + y * t->stride;
      // With RGB565 the rows arrive already packed, as Rows was asked for below, so they are
      // copied as they are. The two tests of the format must agree.
      if (t->format == PixelFormat16bppRGB565)
        std::memcpy(to, rgba, t->used);
      else
        StoreRow(to, rgba, t->width, t->format);
      // malloc leaves the padding undefined, so it is zeroed to give every byte of the bitmap a
      // definite value.
      std::memset(to + t->used, 0, t->stride - t->used);
    };
    const HRESULT hr = picture->Rows(width, height, hint, format == PixelFormat16bppRGB565, store, &target);
    picture->Release();
    // Some rows may already be stored, but the partly filled buffer is dropped and no bitmap is
    // returned.
    if (FAILED(hr)) {
      std::free(bits);
      return hr;
    }
    Bitmap* made = new (std::nothrow) Bitmap(bits, width, height, static_cast<int32_t>(stride), format);
    if (!made) {
      std::free(bits);
      return E_OUTOFMEMORY;
    }
    *bitmap = made;
    return S_OK;
  }
};

Factory the_factory;

}  // namespace

HRESULT CreateImagingFactoryObject(REFIID iid, void** object) {
  // Each caller gets the same object, and an unknown interface leaves a null pointer.
  return the_factory.QueryInterface(iid, object);
}
