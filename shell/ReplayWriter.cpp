#include "shell/ReplayWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/DurableFile.h"
#include "platform/Paths.h"
#include "platform/Process.h"

namespace korvala {

std::string ReplayFolder(const std::string& PlayerDirectory) { return JoinPath(PlayerDirectory, "replays"); }

TReplayWriter::TReplayWriter(std::string Folder, std::string PackagePath, int32_t Keep)
    : FFolder(std::move(Folder)), FPackagePath(std::move(PackagePath)), FKeep(Keep), FWriter(SystemHasThreads()) {}

bool IsRecordedReplayName(const std::string& Name, std::pair<std::string, int32_t>* Order) {
  // Exactly what Write makes: strftime's "%Y-%m-%d_%H-%M-%S" of a real time, "_mission"
  // and the mission's number, then for the second and later file of one second "-" and
  // 2 .. 999, then ".kvr". Numbers are written without leading zeros, so a name with one
  // ("_mission03", "-02") is a player's file and never removed.
  const auto Digit = [](char C) { return C >= '0' && C <= '9'; };
  // A two-digit field at At between Low and High.
  const auto Field = [&](size_t At, int Low, int High) {
    if (!Digit(Name[At]) || !Digit(Name[At + 1])) return false;
    const int Value = (Name[At] - '0') * 10 + (Name[At + 1] - '0');
    return Value >= Low && Value <= High;
  };
  // A number from At as std::to_string writes one: no leading zero, at most MaxDigits.
  const auto Number = [&](size_t& At, size_t MaxDigits, int64_t& Value) {
    const size_t From = At;
    Value = 0;
    while (At < Name.size() && Digit(Name[At])) Value = Value * 10 + (Name[At++] - '0');
    const size_t Length = At - From;
    return Length > 0 && Length <= MaxDigits && (Length == 1 || Name[From] != '0');
  };
  static constexpr std::string_view Stamp = "9999-99-99_99-99-99_mission";
  if (Name.size() < Stamp.size()) return false;
  for (size_t i = 0; i < Stamp.size(); ++i) {
    if (Stamp[i] == '9' ? !Digit(Name[i]) : Name[i] != Stamp[i]) return false;
  }
  // Month, day, hour, minute, second (60 for a leap second, as struct tm allows).
  if (!Field(5, 1, 12) || !Field(8, 1, 31) || !Field(11, 0, 23) || !Field(14, 0, 59) || !Field(17, 0, 60)) {
    return false;
  }
  size_t At = Stamp.size();
  int64_t Mission = 0, Count = 1;
  if (!Number(At, 10, Mission) || Mission > INT32_MAX) return false;
  if (At < Name.size() && Name[At] == '-') {
    ++At;
    if (!Number(At, 3, Count) || Count < 2) return false;
  }
  if (Name.compare(At, std::string::npos, ".kvr") != 0) return false;
  if (Order) *Order = {Name.substr(0, 19), static_cast<int32_t>(Count)};
  return true;
}

void TReplayWriter::Add(TReplayFile&& File) {
  FWriter.Add([this, File = std::move(File)]() mutable { Write(File); });
}

void TReplayWriter::Flush() { FWriter.Flush(); }

void TReplayWriter::Write(TReplayFile& File) {
  if (!FPackageKnown) {
    FPackageDigest = FileDigest(FPackagePath);
    FPackageKnown = true;
  }
  File.PackageDigest = FPackageDigest;
  std::error_code Made;
  std::filesystem::create_directory(FsPath(FFolder), Made);
  if (Made) {
    std::fprintf(stderr, "Korvala: could not make the replay folder %s: %s\n", FFolder.c_str(),
                 Made.message().c_str());
    return;
  }
  const tm Local = LocalTime(std::time(nullptr));
  char Stamp[32];
  std::strftime(Stamp, sizeof Stamp, "%Y-%m-%d_%H-%M-%S", &Local);
  const std::string Base = JoinPath(FFolder, std::string(Stamp) + "_mission" + std::to_string(File.Mission));
  const std::vector<uint8_t> Data = EncodeReplay(File);
  const std::string_view Bytes(reinterpret_cast<const char*>(Data.data()), Data.size());
  // Put in place whole, so a crash never leaves half a replay, and only under a free
  // name, so two games recording in the same second never overwrite one another.
  TDurableFile::TResult Result = TDurableFile::dfExists;
  TFileFailure Failure;
  std::string Path;
  for (int n = 1; Result == TDurableFile::dfExists && n < 1000; ++n) {
    Path = Base + (n == 1 ? "" : "-" + std::to_string(n)) + ".kvr";
    Result = CreateFileDurably(Path, Bytes, Failure);
  }
  if (Result != TDurableFile::dfDone) {
    const std::string Reason = Result == TDurableFile::dfExists ? "too many replays of the same second" : Failure.Reason;
    std::fprintf(stderr, "Korvala: could not write the replay %s: %s\n", Path.c_str(), Reason.c_str());
    return;
  }
  // Keep the newest of our own recordings: by date and time, then by the number that
  // tells the files of one second apart.
  std::vector<std::pair<std::pair<std::string, int32_t>, std::string>> Ours;
  std::error_code Listed;
  for (const auto& Entry : std::filesystem::directory_iterator(FsPath(FFolder), Listed)) {
    const std::string Name = PathText(Entry.path().filename());
    std::pair<std::string, int32_t> Order;
    if (IsRecordedReplayName(Name, &Order)) Ours.emplace_back(std::move(Order), Name);
  }
  std::sort(Ours.begin(), Ours.end());
  const size_t Keep = static_cast<size_t>(std::max(FKeep.load(), 1));
  for (size_t i = 0; i + Keep < Ours.size(); ++i) {
    std::error_code Ignored;
    std::filesystem::remove(FsPath(JoinPath(FFolder, Ours[i].second)), Ignored);
  }
}

}  // namespace korvala
