// The cover worker threads.
#include "screens/cover_threads.h"

#include "core/debug_log.h"
#include "core/player_state.h"
#include "screens/album_flow.h"
#include "screens/library_lists.h"

// Runs two background workers that fill album covers and list-picture caches, each sleeping in
// WaitForWork between passes. A pulse of a work event starts one pass; the quit event ends the
// thread at its next wait. The atomic flags cut a pass short or report that it is running. Events
// must exist before their thread starts and be closed only after StopWorkerThread has seen it end.
WorkerEvents CoverThreadEvents = {{nullptr, nullptr}};
WorkerEvents ListPictureEvents = {{nullptr, nullptr}};
HANDLE CoverThread = nullptr;
HANDLE ListPictureThreadHandle = nullptr;
std::atomic<BYTE> CoverAbortFlag{0};
std::atomic<BYTE> ListPictureBusy{0};
std::atomic<BYTE> CoverThreadsQuit{0};

namespace {

// The view whose list the list-picture thread works on, handed over with each pulse.
std::atomic<BYTE> list_picture_view{0};

bool MakeEvents(WorkerEvents* pair) {
  // Both events are manual-reset and start unset. If only one can be made, it stays in the pair
  // for CloseEvents to release.
  pair->events[WORKER_WORK] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  pair->events[WORKER_QUIT] = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return pair->events[WORKER_WORK] && pair->events[WORKER_QUIT];
}

void CloseEvents(WorkerEvents* pair) {
  for (HANDLE& event : pair->events) {
    if (event) CloseHandle(event);
    // The null handle makes later pulse calls do nothing.
    event = nullptr;
  }
}

// Waits for work: 1 for a pass, 0 when the thread is to end.
int WaitForWork(WorkerEvents* pair) {
  for (;;) {
    // When both events are set, the wait reports the lower index, which is work. Clearing work
    // first lets a quit set during a pass be seen here.
    EventModify(pair->events[WORKER_WORK], EVENT_RESET);
    const DWORD result = WaitForMultipleObjects(2, pair->events, FALSE, INFINITE);
    if (result == WAIT_OBJECT_0 + WORKER_QUIT) return 0;
    if (result == WAIT_FAILED) {
      if (DebugOn) Log(u"Error: DrawMusicFileEvent");
      return 0;
    }
    if (result == WAIT_OBJECT_0 + WORKER_WORK) return 1;
  }
}

}  // namespace

HRESULT StartAFEvent(WorkerEvents* events, HANDLE* thread, LPTHREAD_START_ROUTINE routine, int priority) {
  *thread = CreateThread(nullptr, 0, routine, events, 0, nullptr);
  if (!*thread) {
    if (DebugOn) Log(u"Error: StartAFEvent");
    return E_FAIL;
  }
  SetThreadPriority(*thread, priority);
  return S_OK;
}

void StopWorkerThread(WorkerEvents* events, HANDLE* thread) {
  // Lets the stop run for a thread that never started.
  if (!*thread) return;
  if (events->events[WORKER_QUIT]) EventModify(events->events[WORKER_QUIT], EVENT_SET);
  WaitForSingleObject(*thread, INFINITE);
  CloseHandle(*thread);
  *thread = nullptr;
}

DWORD AFCacheThread(LPVOID parameter) {
  WorkerEvents* pair = static_cast<WorkerEvents*>(parameter);
  while (WaitForWork(pair)) {
    // Cleared only once a pass begins, so an abort raised earlier does not end this one.
    CoverAbortFlag = 0;
    if (DebugOn) Log(u"AF cache start");
    int32_t j = 1;
    for (; j <= AlbumCount.load() && !CoverThreadsQuit; ++j) {
      // Records are numbered from 1. Those with a nonzero load state are passed over, as is the
      // centred album.
      if (AlbumLoadState(j) != 0 || j == CentredAlbumIndex()) continue;
      if (DebugOn) Log(u"AF cacheing %d", j);
      BuildAlbumCover(j);
      // Tested after the build, so a cover already begun is completed before the pass ends.
      if (CoverAbortFlag) break;
    }
    if (DebugOn) Log(u"AF cache end %d", j);
  }
  return 0;
}

DWORD ListPictureThread(LPVOID parameter) {
  WorkerEvents* pair = static_cast<WorkerEvents*>(parameter);
  while (WaitForWork(pair)) {
    ListPictureBusy = 1;
    const BYTE view = list_picture_view.load();
    if (view == VIEW_ARTISTS)
      ArtistAlbumsList.BuildSlotCaches(&CoverThreadsQuit);
    else if (view == VIEW_ALBUMS)
      AlbumsList.BuildSlotCaches(&CoverThreadsQuit);
    ListPictureBusy = 0;
  }
  return 0;
}

bool StartCoverThreads() {
  CoverThreadsQuit = 0;
  if (!MakeEvents(&CoverThreadEvents) ||
      StartAFEvent(&CoverThreadEvents, &CoverThread, AFCacheThread, THREAD_PRIORITY_NORMAL) != S_OK) {
    // The events may be partly made and the thread missing; both release calls cope with null
    // handles.
    CoverAbortFlag = 1;
    StopWorkerThread(&CoverThreadEvents, &CoverThread);
    CloseEvents(&CoverThreadEvents);
    return false;
  }
  if (MakeEvents(&ListPictureEvents))
    StartAFEvent(&ListPictureEvents, &ListPictureThreadHandle, ListPictureThread, THREAD_PRIORITY_LOWEST);
  return true;
}

void StopCoverThreads() {
  // Both flags are raised before the first wait, so the second thread can wind down while the
  // first is being waited for.
  CoverAbortFlag = 1;
  CoverThreadsQuit = 1;
  StopWorkerThread(&CoverThreadEvents, &CoverThread);
  CloseEvents(&CoverThreadEvents);
  StopWorkerThread(&ListPictureEvents, &ListPictureThreadHandle);
  CloseEvents(&ListPictureEvents);
}

void PulseCoverThread() {
  if (CoverThreadEvents.events[WORKER_WORK]) EventModify(CoverThreadEvents.events[WORKER_WORK], EVENT_PULSE);
}

void PulseListPictureThread(BYTE view) {
  // A request made during a pass is dropped, not queued.
  if (ListPictureBusy || !ListPictureEvents.events[WORKER_WORK]) return;
  // Stored before the pulse, because the woken thread reads it at the start of its pass.
  list_picture_view = view;
  EventModify(ListPictureEvents.events[WORKER_WORK], EVENT_PULSE);
}
