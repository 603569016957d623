// The main window's timer ids.
#pragma once

enum PlayerTimer {
  TIMER_ANIMATION_FRAME = 1029,  // 60 ms animation frame
  TIMER_EXIT = 1030,             // 0 ms: close the main window
  TIMER_CLOCK = 1031,            // 1 s clock update
  TIMER_FOCUS_PAINT = 1032,      // 80 ms after gaining the focus: paint
  TIMER_POSITION = 1034,         // 1 s play position
  TIMER_IDLE_RESET = 1035,       // keep the phone awake while playing
  TIMER_SCREEN_OFF = 1036,       // screen off on battery
  TIMER_SCREEN_OFF_AC = 1037,    // screen off on external power
  TIMER_CALL_MONITOR_RESTART = 1038,
  TIMER_RESUME_AFTER_CALL = 1039,
  TIMER_ALBUM_FLOW_ENTER = 1040,
  TIMER_RELOAD = 1041,
  TIMER_KEY_PASS_THROUGH = 1043,
  TIMER_ORIENTATION = 1045,
  TIMER_TAKE_OVER_MEDIA_WINDOW = 1046,
  TIMER_SHAKE_START = 1047,
  TIMER_HIDE_MEDIA_WINDOW = 1048,
  TIMER_RESTORE_SYSTEM_VOLUME = 1049,
  TIMER_SETTINGS_ORIENTATION = 1050,
  TIMER_APPLY_SEEK = 1051,
  TIMER_SUBCLASS_AUDIO_MANAGER = 1052,
};
