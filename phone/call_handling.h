// Call handling: monitoring the phone's calls so the player pauses for them and resumes afterwards.
#pragma once

#include "platform/types.h"

// Starts call monitoring under the application name; stops it.
void StartCallMonitoring(const WCHAR* name);
void StopCallMonitoring();
