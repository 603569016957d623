// Test harness: short audio files made in the test itself.
#pragma once

#include <string>

// The bytes of a PCM WAVE file (16-bit mono, 8000 Hz) of a quiet tone lasting `seconds`, with a
// LIST INFO chunk naming title, artist and album when they are not empty.
std::string WaveFileBytes(double seconds, const std::string& title = "", const std::string& artist = "",
                          const std::string& album = "");

// Encodes a tone of `seconds` into a file with the GStreamer tools (gst-launch-1.0): kind "wav",
// "mp3" (with an ID3v2 tag) or "m4a" (AAC in MP4). False when the tools could not make it.
bool MakeAudioFile(const std::string& path, const std::string& kind, double seconds);
