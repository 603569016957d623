// The album flow: the album records built from the library folders, the folder picture search, and the
// flow of covers.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/image.h"
#include "platform/types.h"

// One album: a library folder with its captions and pictures. Index 0 of the table is no album: its
// cover holds the default cover at the flow's cover size, the picture every record falls back on.
struct AlbumEntry {
  AlbumEntry() {
    InitImage(&cover);
    InitImage(&warped);
    InitImage(&turned);
  }
  ~AlbumEntry() {
    DestroyImage(&cover);
    DestroyImage(&warped);
    DestroyImage(&turned);
  }
  AlbumEntry(const AlbumEntry&) = delete;
  AlbumEntry& operator=(const AlbumEntry&) = delete;

  std::u16string key;  // the album's music folder, no closing backslash ("\" for the root)
  std::u16string album, artist;
  int32_t x = 0, y = 0;
  std::atomic<BYTE> state{0};  // 0 nothing loaded, 1 loaded by the cover thread, 2 ready
  GfxImage cover;
  GfxImage warped;
  // The cover turned (TurnImage) while the record is the centred album or one of its two neighbours,
  // whose shapes change as a drag moves; empty otherwise. Used by the main thread only.
  GfxImage turned;
  int32_t steps = 0;
};

// The album records: AlbumCount + 1 of them, at least 6; empty while no table is built.
extern std::vector<std::unique_ptr<AlbumEntry>> AlbumTable;
// The number of album records; read by the cover thread.
extern std::atomic<int32_t> AlbumCount;
extern BYTE AlbumTableBuilt;
// Held while the table is rebuilt, while a record's state is read and while a record is loaded.
extern std::mutex AlbumTableLock;

// Builds the album records from the library folders in DisplayList: record k (1..AlbumCount) takes the
// k-th entry's text as its key; entries past the list's end leave their records empty.
void AssignAF();
// The folder's picture: "folder.jpg", "cover.jpg", "folder.jpeg", then the first "AlbumArt_*_Large.jpg"
// and "AlbumArt_*_Small.jpg". TRUE with its path; else FALSE with the fallback path.
BOOL FindAlbumFolderPicture(const WCHAR* folder, WCHAR* path, size_t size, const WCHAR* fallback);
// Centres the flow on the playing album.
void SyncAlbumFlow();
// The load state of album record `index` (1-based): 0 nothing loaded, 1 loaded by the cover thread,
// 2 ready; 2 for an index outside the table, so that nobody loads it.
BYTE AlbumLoadState(int32_t index);
// The record centred in the flow, which the main thread loads itself.
int32_t CentredAlbumIndex();
// On the cover thread: loads record `index`'s captions and cover; its state becomes 1.
void BuildAlbumCover(int32_t index);
