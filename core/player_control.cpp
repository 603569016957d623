// The hosted media player control.
#include "core/player_control.h"

// not built yet: IWMPControls::stop on the hosted control.
void StopControl() {}

// not built yet: IWMPControls::play on the hosted control.
void PlayControl() {}
