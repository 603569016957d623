// The hosted media player control's transport controls.
#include "core/player_control.h"

#include "core/player_state.h"
#include "platform/media_player.h"

void StopControl() {
  if (WmpControls) WmpControls->stop();
}

void PlayControl() {
  if (WmpControls) WmpControls->play();
}
