// Shared fixture of the play queue tests: a small library of album folders on disk, queued whole.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/entry_list.h"
#include "core/play_queue.h"
#include "core/player_settings.h"
#include "core/player_state.h"
#include "platform/registry.h"
#include "support/device_fixture.h"

class QueueTest : public DeviceTest {
 protected:
  // Album folders "lib/<name>" each holding songs "01.mp3" ...; names in library order.
  void MakeLibrary(const std::vector<std::pair<std::string, int>>& albums) {
    std::vector<std::pair<std::string, std::string>> files;
    ClearStrings(LibrarySongList);
    ClearEntries(DisplayList);
    paths.clear();
    for (const auto& [name, songs] : albums) {
      const std::string folder = device.scratch() + "/lib/" + name;
      AppendEntry(DisplayList, DevicePath(folder).c_str());
      for (int i = 1; i <= songs; ++i) {
        const std::string file = (i < 10 ? "0" : "") + std::to_string(i) + ".mp3";
        files.push_back({"lib/" + name + "/" + file, ""});
        paths.push_back(DevicePath(folder + "/" + file));
        AppendString(LibrarySongList, paths.back().c_str());
      }
    }
    MakeTree(device.scratch(), files);
    LibrarySongCount = static_cast<int32_t>(LibrarySongList.size());
    LibraryFolderCount = static_cast<int32_t>(DisplayList.size());
    QueueFromLibrary();
    PlayingSubList = 0;
    ShuffleMode = 0;
    RepeatMode = 0;
    IsPlayingOnTheGo = 0;
    NowPlayingAlpha = 32;
    PlayerState.Paused = 0;
  }

  // The song at the queue index plays from a tap in the Songs list.
  void Start(int32_t index) {
    PlayerState.CurrentView = VIEW_SONGS;
    SetPlayMusic(PlayQueue[static_cast<size_t>(index)].text.c_str());
    NowPlayingAlpha = 32;
    PlayPosition = 0;
  }

  // The queue index of the current entry, checked against the entry itself.
  int32_t Playing() {
    const ListEntry* entry = CurrentEntry();
    EXPECT_TRUE(entry != nullptr);
    return entry ? CurrentIndex : -1;
  }

  // The registry byte of the player's key, -1 when missing.
  static int RegByte(const WCHAR* name) {
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, PLAYER_SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
    BYTE value = 0;
    DWORD size = 1, type = 0;
    const LONG result = RegQueryValueExW(key, name, nullptr, &type, &value, &size);
    RegCloseKey(key);
    return result == ERROR_SUCCESS && size == 1 ? value : -1;
  }

  std::vector<std::u16string> paths;
};
