// The hosted media player control: its creation and the calls on its transport controls.
#pragma once

// Stops the control's playback (IWMPControls::stop).
void StopControl();
// Starts or resumes the control's playback (IWMPControls::play).
void PlayControl();
