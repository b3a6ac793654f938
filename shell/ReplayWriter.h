// Where finished replays go and how they are written: on a background writer, so no
// frame waits on the disk, each file put in place whole, and the folder kept to the
// newest recordings.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <utility>

#include "base/BackgroundWriter.h"
#include "shell/ReplayFile.h"

namespace korvala {

// Where replays are written: the folder of player data, "replays" in it.
std::string ReplayFolder(const std::string& PlayerDirectory);

// Whether Name is one the replay writer gives its files; if so, Order sorts such names
// from the oldest to the newest.
bool IsRecordedReplayName(const std::string& Name, std::pair<std::string, int32_t>* Order = nullptr);

// Writes finished replays on a thread of its own into a folder, named by date, time and
// mission ("2026-12-13_09-15-02_mission3.kvr", "-2" .. before ".kvr" for more in one
// second). After each write the oldest of the files so named are removed beyond the
// newest Keep; any other file in the folder is the player's and is never touched. A
// failed write is reported on stderr.
class TReplayWriter {
 public:
  static constexpr int32_t kKeep = 50;
  TReplayWriter(std::string Folder, std::string PackagePath, int32_t Keep = kKeep);
  // Destroyed, it writes what is queued, then stops.
  void Add(TReplayFile&& File);  // never waits on the disk
  void Flush();                   // waits until everything queued is written
  void SetKeep(int32_t Keep) { FKeep = Keep; }  // from the next write on; at least 1

 private:
  void Write(TReplayFile& File);
  std::string FFolder;
  std::string FPackagePath;
  std::atomic<int32_t> FKeep;
  bool FPackageKnown = false;
  uint64_t FPackageDigest = 0;
  TBackgroundWriter FWriter;  // last: its jobs use the members above until it has ended
};

}  // namespace korvala
