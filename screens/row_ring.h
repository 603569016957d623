// The row ring: the rendered rows of the three long lists drawn without a list view (the folder
// chooser's folders, the Now Playing queue panel, the album flow's track list). All three take their
// entries from the shared display list, and only one is on screen at a time, so one ring of at most 16
// rows serves them all. Scrolling renders only the rows that enter the ring; a jump of a whole ring or
// more renders all of them again. Main thread only.
#pragma once

#include "gfx/image.h"
#include "platform/types.h"

struct GfxDisplay;

#define ROW_RING_SLOTS 16

struct RowRing {
  GfxImage texts[ROW_RING_SLOTS];    // the title or folder name
  GfxImage numbers[ROW_RING_SLOTS];  // the track number
  GfxImage times[ROW_RING_SLOTS];    // the duration
  BYTE flags[ROW_RING_SLOTS];        // the entry's flag (a folder's has-sub-folder mark)
  int32_t capacity;                  // slots in use: min(entry count, ABmx, 16)
  int32_t ring_start;                // slot of the ring's first row; -1 asks for a full refill
  int32_t top_index;                 // display-list index of the ring's first row
  GfxDisplay* display;               // where the rows are rendered and drawn; the player's display when null
};
extern RowRing SharedRowRing;

// The folder list's scroll limits, from CalcFolderListMetrics.
extern int32_t FolderBounceMargin;
extern int32_t FolderIndicatorDivisor;
extern int32_t FolderIndicatorLength;
extern BYTE FolderIndicatorAlpha;

// Row height of the three lists: 28 << s.
int32_t RingRowHeight();
// Rows of a screen: max(W, H) / (28 << s) - 1.
int32_t RingRowLimit();

// The folder list's scroll range for n folders: most negative offset H / 2 - n R; a list of fewer than
// H / R - 3 folders does not scroll (offset, limit and indicator 0). Logs "nF=%d mc=%d".
void CalcFolderListMetrics(int32_t n);
// After a loader refilled the display list: full refill next time, capacity := min(ABmx, count, 16),
// the queue's and the folders' scroll offsets 0. Logs "ABmx=%d".
void ResetRowRing(int32_t count);

// Bring the ring to the rows from the first visible pixel row p.
void FillFolderRing(int32_t p);
void FillQueueRing(int32_t p);
void FillTrackRing(int32_t p);

// Fit the ring to the offset, then draw the rows.
void DrawFolderList(int32_t offset);
void DrawQueueList(int32_t offset, int32_t x = 0);
void DrawTrackList(int32_t offset);
// The album flow's track-list panel around DrawTrackList.
void DrawAlbumTrackList();

// Frees the ring's images.
void FreeRowRing();
