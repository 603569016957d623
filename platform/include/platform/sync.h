// Threads, events, waits, critical sections, message queues and interlocked counters.
//
// Waits follow the device's clock (platform/clock.h): with the manual clock installed a wait with a
// time-out ends when the manual clock passes its deadline, never by real time.
//
// Stopping a thread is cooperative. TerminateThread cannot be done safely (a thread killed in the
// middle of its work may hold a lock or leave shared data half written), so it does not kill: it
// returns FALSE with ERROR_NOT_SUPPORTED. A thread is stopped by a quit flag or an event that stays
// set (SetEvent on a manual-reset event, not a pulse, which a busy thread would miss) and then joined
// with WaitForSingleObject and a time-out.
#pragma once

#include "platform/handles.h"
#include "platform/types.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000u
#define WAIT_ABANDONED 0x00000080u
#define WAIT_TIMEOUT 0x00000102u
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64
#define STILL_ACTIVE 0x00000103u

// Threads.
typedef DWORD (*LPTHREAD_START_ROUTINE)(LPVOID parameter);
#define CREATE_SUSPENDED 0x00000004u
#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

// Starts `start(parameter)` on a new thread. The handle is waitable (signalled when the routine has
// returned) and gives the routine's result through GetExitCodeThread. With CREATE_SUSPENDED the
// thread waits for ResumeThread before it runs.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES security, size_t stack_size, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD flags, DWORD* thread_id);
DWORD ResumeThread(HANDLE thread);
BOOL GetExitCodeThread(HANDLE thread, DWORD* exit_code);  // STILL_ACTIVE while it runs
DWORD GetCurrentThreadId();
// Priorities are recorded and given back; they do not change how Linux schedules the thread.
BOOL SetThreadPriority(HANDLE thread, int priority);
int GetThreadPriority(HANDLE thread);
// Never kills (see above): FALSE with ERROR_NOT_SUPPORTED.
BOOL TerminateThread(HANDLE thread, DWORD exit_code);

// Events. A named event is shared by name within the process: creating it again gives a new handle to
// the same event (the state arguments are then ignored) and ERROR_ALREADY_EXISTS.
HANDLE CreateEventW(LPSECURITY_ATTRIBUTES security, BOOL manual_reset, BOOL initial_state, const WCHAR* name);
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);
// Wakes only the threads waiting at this moment (a manual-reset event wakes all of them, an auto-reset
// event one) and leaves the event reset. A thread that is not waiting misses the pulse.
BOOL PulseEvent(HANDLE event);
#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET 3
BOOL EventModify(HANDLE event, DWORD operation);

// Waits for threads, events, message queues (a read handle is signalled while it holds a message, a
// write handle while it has room) and processes. Waiting on an auto-reset event takes its signal.
DWORD WaitForSingleObject(HANDLE object, DWORD milliseconds);
// wait_all FALSE: the first signalled object in the array's order gives WAIT_OBJECT_0 + its index.
// wait_all TRUE: waits until all are signalled at once (pulses do not count there).
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* objects, BOOL wait_all, DWORD milliseconds);

// How many threads are waiting on the object now (for tests that must know a thread has begun to
// wait before they pulse). 0 for handles that are not waitable.
DWORD WaitingThreadCount(HANDLE object);

// Critical sections: recursive for their owner. The record must be initialised before use and deleted
// after; it must not be copied.
struct CRITICAL_SECTION {
  void* lock;
};
typedef CRITICAL_SECTION* LPCRITICAL_SECTION;
void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
BOOL TryEnterCriticalSection(CRITICAL_SECTION* section);

// Message queues: fixed-size records between threads. A named queue is shared by name within the
// process; OpenMsgQueue gives the other end of a queue from one of its handles.
struct MSGQUEUEOPTIONS {
  DWORD dwSize;         // sizeof(MSGQUEUEOPTIONS)
  DWORD dwFlags;        // MSGQUEUE_NOPRECOMMIT, MSGQUEUE_ALLOW_BROKEN (accepted)
  DWORD dwMaxMessages;  // 0: no limit
  DWORD cbMaxMessage;   // largest message in bytes (not 0)
  BOOL bReadAccess;     // TRUE: a read handle, FALSE: a write handle
};
typedef MSGQUEUEOPTIONS* LPMSGQUEUEOPTIONS;
#define MSGQUEUE_NOPRECOMMIT 0x00000001u
#define MSGQUEUE_ALLOW_BROKEN 0x00000002u
#define MSGQUEUE_MSGALERT 0x00000001u
HANDLE CreateMsgQueue(const WCHAR* name, const MSGQUEUEOPTIONS* options);
HANDLE OpenMsgQueue(HANDLE source_process, HANDLE queue, const MSGQUEUEOPTIONS* options);
// Takes the oldest message. Nothing within the time-out: FALSE with ERROR_TIMEOUT. A message larger
// than the buffer: FALSE with ERROR_INSUFFICIENT_BUFFER, and the message stays in the queue.
BOOL ReadMsgQueue(HANDLE queue, LPVOID buffer, DWORD buffer_size, DWORD* bytes_read, DWORD milliseconds,
                  DWORD* flags);
// A message larger than cbMaxMessage: FALSE with ERROR_INSUFFICIENT_BUFFER. A full queue waits for
// room up to the time-out (then FALSE with ERROR_TIMEOUT).
BOOL WriteMsgQueue(HANDLE queue, LPCVOID data, DWORD size, DWORD milliseconds, DWORD flags);
BOOL CloseMsgQueue(HANDLE queue);

// Interlocked operations on 32-bit values shared between threads (full barriers).
LONG InterlockedIncrement(LONG volatile* value);
LONG InterlockedDecrement(LONG volatile* value);
LONG InterlockedExchange(LONG volatile* target, LONG value);
LONG InterlockedExchangeAdd(LONG volatile* target, LONG value);
LONG InterlockedCompareExchange(LONG volatile* target, LONG exchange, LONG comparand);
