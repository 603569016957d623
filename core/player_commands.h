// The player's command numbers: what the control's event sink, the listener windows, the substitute
// core, the shake thread and other programs post to the main window as WM_COMMAND (the number is the
// whole wParam; lParam carries a value only for 304), and their handling on the main thread.
#pragma once

#include "platform/types.h"

enum PlayerCommand : WPARAM {
  // Play states of the control (posted by the event sink); 8 also for a media error.
  CMD_STATE_PAUSED = 2,
  CMD_STATE_PLAYING = 3,
  CMD_STATE_BUFFERING = 6,
  CMD_STATE_MEDIA_ENDED = 8,
  // Event-sink codes: every second "playing" event, every "stopped" event.
  CMD_SINK_SECOND_PLAYING = 201,
  CMD_SINK_STOPPED = 204,
  // Remote-control commands.
  CMD_PLAY_PAUSE = 101,
  CMD_NEXT = 102,
  CMD_PREVIOUS = 103,
  CMD_NEXT_IF_PLAYING = 104,
  CMD_RANDOM_SONG = 105,
  CMD_FAST_FORWARD = 108,
  CMD_FAST_BACKWARD = 109,
  // Accepted from any window.
  CMD_STOP = 301,
  CMD_NEXT_OTHER = 302,
  CMD_PREVIOUS_OTHER = 303,
  CMD_SET_VOLUME = 304,
  CMD_SAVE_VOLUME = 305,
  CMD_NEXT_ALT = 400,
  CMD_PREVIOUS_ALT = 401,
  CMD_PLAY_PAUSE_ALT = 402,
  CMD_VOLUME_UP = 403,
  CMD_VOLUME_DOWN = 404,
  CMD_SEEK_FORWARD = 408,
  CMD_SEEK_BACKWARD = 409,
};

// Handles one command; unknown numbers are ignored.
void OnPlayerCommand(WPARAM command, LPARAM lparam);
