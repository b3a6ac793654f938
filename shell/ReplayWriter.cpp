#include "shell/ReplayWriter.h"

#include <algorithm>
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
    : FFolder(std::move(Folder)), FPackagePath(std::move(PackagePath)), FKeep(Keep) {}

bool IsRecordedReplayName(const std::string& Name, std::pair<std::string, int32_t>* Order) {
  // "YYYY-MM-DD_HH-MM-SS_mission" digits, then "-" and a number from 2 for more in one
  // second, then ".kvr".
  static constexpr std::string_view Stamp = "9999-99-99_99-99-99_mission";
  const auto Digit = [](char C) { return C >= '0' && C <= '9'; };
  const auto Digits = [&](size_t& At) {
    const size_t From = At;
    while (At < Name.size() && Digit(Name[At]) && At - From < 9) ++At;
    return At > From && (At == Name.size() || !Digit(Name[At]));
  };
  if (Name.size() < Stamp.size()) return false;
  for (size_t i = 0; i < Stamp.size(); ++i) {
    if (Stamp[i] == '9' ? !Digit(Name[i]) : Name[i] != Stamp[i]) return false;
  }
  size_t At = Stamp.size();
  if (!Digits(At)) return false;
  int32_t Number = 1;
  if (At < Name.size() && Name[At] == '-') {
    const size_t From = ++At;
    if (!Digits(At)) return false;
    Number = std::stoi(Name.substr(From, At - From));
    if (Number < 2) return false;
  }
  if (Name.compare(At, std::string::npos, ".kvr") != 0) return false;
  if (Order) *Order = {Name.substr(0, 19), Number};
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
