// The two cover worker threads: the album-flow cover cache thread (AFCacheThread), which loads the
// captions and covers of album records not loaded yet, and the list-picture thread (ListPictureThread),
// which builds the folder caches of the album thumbnail lists' rows. Each sleeps on its pair of
// manual-reset events {work, quit} and does one pass each time the main thread pulses its work event.
//
// Stopping never kills a thread: the quit event is set and stays set, so a thread that is busy when
// it is asked still sees it at its next wait; the passes look at a quit flag between items, and the
// stop waits for the thread to end. The media-info object serialises whole Open-to-Close sequences,
// so the threads and the main thread never interleave inside one.
#pragma once

#include <atomic>

#include "platform/sync.h"
#include "platform/types.h"

// A thread's events, in the order a wait on the pair reports them: 0 work, 1 quit.
struct WorkerEvents {
  HANDLE events[2];
};
#define WORKER_WORK 0
#define WORKER_QUIT 1

extern WorkerEvents CoverThreadEvents, ListPictureEvents;
extern HANDLE CoverThread, ListPictureThreadHandle;

// Set by the main thread to end the cover thread's pass early; cleared by the thread at each pass.
extern std::atomic<BYTE> CoverAbortFlag;
// 1 while the list-picture thread works; its work event is pulsed only while it is 0.
extern std::atomic<BYTE> ListPictureBusy;
// Set once at shutdown: both threads end their pass at the next item.
extern std::atomic<BYTE> CoverThreadsQuit;

// Starts the routine with the events as its parameter at the priority; 0, or E_FAIL (handle null,
// "Error: StartAFEvent" logged) when the thread cannot be made.
HRESULT StartAFEvent(WorkerEvents* events, HANDLE* thread, LPTHREAD_START_ROUTINE routine, int priority);
// Sets the quit event, waits for the thread to end and closes its handle (null afterwards).
void StopWorkerThread(WorkerEvents* events, HANDLE* thread);

DWORD AFCacheThread(LPVOID parameter);
DWORD ListPictureThread(LPVOID parameter);

// Start-up: both event pairs and both threads (the list-picture thread's failure is ignored). 0 when
// the cover thread could not be started; everything is then released again.
bool StartCoverThreads();
// Shutdown: abort flag and quit flag, then both threads stopped and their events closed.
void StopCoverThreads();

// Main thread: pulse the cover thread's work event; pulse the list-picture thread for the list of the
// view (2 the artist's albums, 3 the albums list) when it is not busy.
void PulseCoverThread();
void PulseListPictureThread(BYTE view);
