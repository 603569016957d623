// Test harness: short audio files made in the test itself.
#pragma once

#include <string>

// The bytes of a PCM WAVE file (16-bit mono, 8000 Hz) of a quiet tone lasting `seconds`, with a
// LIST INFO chunk naming title, artist and album when they are not empty.
std::string WaveFileBytes(double seconds, const std::string& title = "", const std::string& artist = "",
                          const std::string& album = "");
