// The media player control's item objects: the current item (its URL, name, duration and tags read
// live from the control) and the current playlist, which holds the current item only.
#include "media_player_internal.h"

namespace media_player_detail {

// Answers the player control's questions about what it is playing, through one object for the
// current item and one for a playlist of at most that item. Neither class stores media data: each
// call reads the address, duration or tags from owner_, so an object already handed out follows
// the control when its address changes. Strings from the item go out through Text, which turns a
// null out pointer or a failed copy into an error code. The playlist passes a request for its
// entry back to the control's get_currentMedia. Attempts to change names, attributes or the list
// get E_NOTIMPL.
class MediaItem final : public ControlItem<IWMPMedia, IID_IWMPMedia> {
 public:
  explicit MediaItem(Control* owner) : ControlItem(owner) {}

  // Two items count as identical when their addresses match exactly, letter case included, even if
  // they are different objects. A null other is a valid question with the answer VARIANT_FALSE.
  HRESULT get_isIdentical(IWMPMedia* other, VARIANT_BOOL* identical) override {
    if (!identical) return E_POINTER;
    *identical = VARIANT_FALSE;
    if (!other) return S_OK;
    // Starts as null so that the SysFreeString below has nothing to free when the call fails; it
    // accepts null.
    BSTR url = nullptr;
    if (SUCCEEDED(other->get_sourceURL(&url)) && url &&
        owner_->url() == std::u16string(url, SysStringLen(url)))
      *identical = VARIANT_TRUE;
    SysFreeString(url);
    return S_OK;
  }
  HRESULT get_sourceURL(BSTR* url) override { return Text(url, owner_->url()); }
  HRESULT get_name(BSTR* name) override { return Text(name, Name()); }
  HRESULT put_name(BSTR) override { return E_NOTIMPL; }
  HRESULT get_imageSourceWidth(LONG* width) override { return Zero(width); }
  HRESULT get_imageSourceHeight(LONG* height) override { return Zero(height); }
  HRESULT get_markerCount(LONG* count) override { return Zero(count); }
  // The marker count is always 0, so no index can be valid.
  HRESULT getMarkerTime(LONG, double*) override { return E_INVALIDARG; }
  HRESULT getMarkerName(LONG, BSTR*) override { return E_INVALIDARG; }
  HRESULT get_duration(double* seconds) override {
    if (!seconds) return E_POINTER;
    *seconds = owner_->Duration();
    return S_OK;
  }
  HRESULT get_durationString(BSTR* text) override {
    // The cast drops the fraction, and minutes are not folded into hours: 125.9 seconds gives
    // 02:05 and 3725 seconds gives 62:05.
    const long whole = static_cast<long>(owner_->Duration());
    char buffer[32];
    snprintf(buffer, sizeof(buffer), "%02ld:%02ld", whole / 60, whole % 60);
    return Text(text, Utf8ToWide(buffer));
  }
  HRESULT get_attributeCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = kAttributeCount;
    return S_OK;
  }
  HRESULT getAttributeName(LONG index, BSTR* name) override {
    if (!name) return E_POINTER;
    *name = nullptr;
    // Valid indexes are 0 to kAttributeCount - 1; this check keeps the table read below in bounds.
    if (index < 0 || index >= kAttributeCount) return E_INVALIDARG;
    return Text(name, kAttributes[index].name);
  }
  // Looks the name up without regard to case: first the two names answered from the address, then
  // the tag table. An unknown name is not an error; it gives an empty string and S_OK.
  HRESULT getItemInfo(BSTR name, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = nullptr;
    if (!name) return E_INVALIDARG;
    if (_wcsicmp(name, u"SourceURL") == 0) return Text(value, owner_->url());
    if (_wcsicmp(name, u"Name") == 0) return Text(value, Name());
    for (const auto& attribute : kAttributes) {
      if (_wcsicmp(name, attribute.name) != 0) continue;
      std::u16string text = owner_->Tag(attribute.tag);
      // Only Title has a fallback: an untagged file shows its file name, while a missing artist or
      // album stays empty.
      if (text.empty() && _wcsicmp(name, u"Title") == 0) text = Name();
      return Text(value, text);
    }
    return Text(value, std::u16string());
  }
  HRESULT setItemInfo(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT getItemInfoByAtom(LONG, BSTR* value) override {
    if (value) *value = nullptr;
    return E_NOTIMPL;
  }
  HRESULT isMemberOf(IWMPPlaylist*, VARIANT_BOOL* member) override {
    if (!member) return E_POINTER;
    *member = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT isReadOnlyItem(BSTR, VARIANT_BOOL* read_only) override {
    if (!read_only) return E_POINTER;
    *read_only = VARIANT_TRUE;
    return S_OK;
  }

 private:
  struct Attribute {
    const WCHAR* name;
    const char* tag;
  };
  // Several names may share one tag, so Artist and Author give the same text. The order here is
  // the index order that getAttributeName exposes.
  static constexpr Attribute kAttributes[] = {
      {u"Title", GST_TAG_TITLE},         {u"Artist", GST_TAG_ARTIST},
      {u"Author", GST_TAG_ARTIST},       {u"Album", GST_TAG_ALBUM},
      {u"WM/AlbumTitle", GST_TAG_ALBUM}, {u"WM/AlbumArtist", GST_TAG_ALBUM_ARTIST},
      {u"WM/Genre", GST_TAG_GENRE},      {u"Genre", GST_TAG_GENRE},
  };
  static constexpr LONG kAttributeCount = static_cast<LONG>(sizeof(kAttributes) / sizeof(kAttributes[0]));

  // The string is a new BSTR that the caller must free, as COM requires of out parameters.
  static HRESULT Text(BSTR* out, const std::u16string& text) {
    if (!out) return E_POINTER;
    *out = Copy(text);
    return *out ? S_OK : E_OUTOFMEMORY;
  }
  static HRESULT Zero(LONG* out) {
    if (!out) return E_POINTER;
    *out = 0;
    return S_OK;
  }
  // The file's name without folder and extension (an address's last part).
  std::u16string Name() const {
    std::u16string name = owner_->url();
    // Both separators count, so Windows paths and web addresses work alike. The folder goes first,
    // so that a dot in a folder name is not taken for the extension: "v1.2/song" gives "song".
    const size_t slash = name.find_last_of(u"\\/");
    if (slash != std::u16string::npos) name.erase(0, slash + 1);
    const size_t dot = name.rfind(u'.');
    // Only the last extension goes, so "song.live.mp3" gives "song.live". A dot in first place is
    // kept, since cutting there would leave an empty name.
    if (dot != std::u16string::npos && dot > 0) name.erase(dot);
    return name;
  }
};

// The current playlist: the current item only.
class Playlist final : public ControlItem<IWMPPlaylist, IID_IWMPPlaylist> {
 public:
  explicit Playlist(Control* owner) : ControlItem(owner) {}

  HRESULT get_count(LONG* count) override {
    if (!count) return E_POINTER;
    *count = owner_->url().empty() ? 0 : 1;
    return S_OK;
  }
  HRESULT get_name(BSTR* name) override {
    if (!name) return E_POINTER;
    *name = SysAllocString(u"");
    return *name ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT put_name(BSTR) override { return E_NOTIMPL; }
  HRESULT get_attributeCount(LONG* count) override {
    if (!count) return E_POINTER;
    *count = 0;
    return S_OK;
  }
  HRESULT get_attributeName(LONG, BSTR* name) override {
    if (name) *name = nullptr;
    return E_INVALIDARG;
  }
  HRESULT get_Item(LONG index, IWMPMedia** item) override {
    if (!item) return E_POINTER;
    *item = nullptr;
    // Uses the same emptiness test as get_count, so index 0 is accepted exactly when the count is
    // 1.
    if (index != 0 || owner_->url().empty()) return E_INVALIDARG;
    return owner_->get_currentMedia(item);
  }
  HRESULT getItemInfo(BSTR, BSTR* value) override {
    if (!value) return E_POINTER;
    *value = SysAllocString(u"");
    return *value ? S_OK : E_OUTOFMEMORY;
  }
  HRESULT setItemInfo(BSTR, BSTR) override { return E_NOTIMPL; }
  HRESULT get_isIdentical(IWMPPlaylist* other, VARIANT_BOOL* identical) override {
    // Playlists compare by object address, unlike items, which compare by media address.
    if (!identical) return E_POINTER;
    *identical = other == this ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  }
  HRESULT clear() override { return E_NOTIMPL; }
  HRESULT insertItem(LONG, IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT appendItem(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT removeItem(IWMPMedia*) override { return E_NOTIMPL; }
  HRESULT moveItem(LONG, LONG) override { return E_NOTIMPL; }
};

// Each call makes a new object bound to the given control; callers see only the interface, so the
// classes can stay private to this file.
IWMPMedia* NewMediaItem(Control* owner) { return new MediaItem(owner); }
IWMPPlaylist* NewPlaylist(Control* owner) { return new Playlist(owner); }

}  // namespace media_player_detail
