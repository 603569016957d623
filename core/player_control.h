// The calls on the hosted media player control's transport controls.
#pragma once

// Stops the control's playback (IWMPControls::stop).
void StopControl();
// Starts or resumes the control's playback (IWMPControls::play).
void PlayControl();
