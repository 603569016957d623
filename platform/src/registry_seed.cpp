// The device's own registry values, written once into a new device database: the phone's state
// values, the power time-outs, the ring mode, the temporary folder and the media player control's
// class id. A storage card profile is written only when the device has a card: $TARVO_STORAGE_CARD
// names the card's folder (a Linux path) when the database is made.
#include <cstdlib>
#include <string>

#include "platform/code_pages.h"
#include "platform/device.h"
#include "registry_store.h"

namespace registry {
namespace {

// Where a seed value's data come from.
enum class Source {
  kNumber,       // REG_DWORD number
  kText,         // REG_SZ text
  kTempFolder,   // REG_SZ: the device path of the device folder's "temp" folder
  kStorageCard,  // REG_SZ: the card's folder as the profile names it (no leading '\'); skipped without a card
};

struct SeedValue {
  int64_t root;
  const WCHAR* key;
  const WCHAR* name;  // null: the key's default value
  Source source;
  DWORD number;
  const WCHAR* text;
};

const SeedValue kSeed[] = {
    // Phone state: no flight mode, radio on, a good signal, no data connection.
    {kLocalMachineId, u"System\\State\\Phone", u"Status", Source::kNumber, 0, nullptr},
    {kLocalMachineId, u"System\\State\\Phone", u"Current Operator Name", Source::kText, 0, u"Tarvo Mobile"},
    {kLocalMachineId, u"System\\State\\Phone", u"Signal Strength Raw", Source::kNumber, 80, nullptr},
    {kLocalMachineId, u"System\\State\\Phone", u"Cellular System Connected", Source::kNumber, 0, nullptr},
    // Hardware state: no headset, Bluetooth and Wi-Fi off.
    {kLocalMachineId, u"System\\State\\Hardware", u"Headset", Source::kNumber, 0, nullptr},
    {kLocalMachineId, u"System\\State\\Hardware", u"Bluetooth", Source::kNumber, 0, nullptr},
    {kLocalMachineId, u"System\\State\\Hardware", u"Wifi", Source::kNumber, 0, nullptr},
    {kLocalMachineId, u"System\\State\\Connections", u"Count", Source::kNumber, 0, nullptr},
    // Ring mode: 0 silent, 1 vibrate, anything else normal.
    {kCurrentUserId, u"ControlPanel\\Notifications\\ShellOverrides", u"Mode", Source::kNumber, 2, nullptr},
    // Suspend after three minutes on battery; never on external power.
    {kLocalMachineId, u"System\\CurrentControlSet\\Control\\Power\\Timeouts", u"BattSuspendTimeout",
     Source::kNumber, 180, nullptr},
    {kLocalMachineId, u"System\\CurrentControlSet\\Control\\Power\\Timeouts", u"ACSuspendTimeout",
     Source::kNumber, 0, nullptr},
    {kLocalMachineId, u"System\\FileSys", u"TempPath", Source::kTempFolder, 0, nullptr},
    {kClassesRootId, u"WMPlayer.OCX\\CLSID", nullptr, Source::kText, 0,
     u"{6BF52A52-394A-11D3-B153-00C04F79FAA6}"},
    {kLocalMachineId, u"System\\StorageManager\\Profiles\\SDMemory", u"Folder", Source::kStorageCard, 0,
     nullptr},
    {kLocalMachineId, u"System\\StorageManager\\Profiles\\SDMemory", u"Name", Source::kStorageCard, 0,
     u"SD Memory Card"},
};

std::u16string ToDevicePath(std::string linux_path) {
  for (auto& c : linux_path)
    if (c == '/') c = '\\';
  return Utf8ToWide(linux_path);
}

// The card's folder without the leading '\': the programs put "\" before it.
bool StorageCardFolder(std::u16string* folder) {
  const char* card = std::getenv("TARVO_STORAGE_CARD");
  if (!card || !*card) return false;
  std::string path = card;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  size_t start = path.find_first_not_of('/');
  if (start == std::string::npos) return false;
  *folder = ToDevicePath(path.substr(start));
  return true;
}

std::string TextBytes(const std::u16string& text) { return NameBytes(text + u'\0'); }

}  // namespace

LONG SeedRegistry(Db& db) {
  for (const auto& s : kSeed) {
    DWORD type = REG_SZ;
    std::string data;
    switch (s.source) {
      case Source::kNumber:
        type = REG_DWORD;
        data.assign(reinterpret_cast<const char*>(&s.number), sizeof s.number);
        break;
      case Source::kText:
        data = TextBytes(s.text);
        break;
      case Source::kTempFolder:
        data = TextBytes(ToDevicePath(DeviceFolder() + "/temp"));
        break;
      case Source::kStorageCard: {
        std::u16string folder;
        if (!StorageCardFolder(&folder)) continue;
        data = TextBytes(s.text ? std::u16string(s.text) : folder);
        break;
      }
    }
    std::vector<std::u16string> parts;
    LONG r = SplitKeyPath(s.key, &parts);
    KeyRef root{s.root, FoldName(RootName(s.root))}, key;
    bool created = false;
    if (r == ERROR_SUCCESS) r = MakeKey(db, root, parts, std::u16string(), &key, &created);
    if (r == ERROR_SUCCESS) r = PutValue(db, key, s.name ? s.name : u"", type, data);
    if (r != ERROR_SUCCESS) return r;
  }
  return ERROR_SUCCESS;
}

}  // namespace registry
