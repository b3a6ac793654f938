// pakbuild: builds, lists and extracts resource packages. The game only reads
// packages; this is the one program that writes them. See Usage() for the commands.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/XSPackage.h"
#include "text/Win1257.h"
#include "tools/common/OutputFile.h"

namespace fs = std::filesystem;
using namespace korvala;

namespace {

// Collect, ApplyOrder and Build carry out the rules stated here, so this text and those functions
// have to change together.
constexpr const char* kUsage =
    "Usage:\n"
    "  pakbuild build [--order FILE] DIR OUT.pak\n"
    "      Writes a package of every file under DIR. A file DIR/a/b/ship.png becomes the\n"
    "      entry \"ship\" in the folder \"Root\\a\\b\\\" (looked up as \"a\\b\\ship\"); files\n"
    "      directly in DIR go to \"Root\\\". Names lose their last extension; files and\n"
    "      folders whose names start with '.' are left out, and so are symbolic links to\n"
    "      folders. Two files that give the same entry are an error. Entries are stored\n"
    "      depth first, folders and files sorted by name (byte order).\n"
    "      --order FILE: a manifest of entry paths, one per line as the lookup takes\n"
    "      them (\"pics\\ship\"; '/' may stand for '\\', a leading \"Root\\\" is allowed;\n"
    "      empty lines and lines starting with '#' are ignored). Those entries come\n"
    "      first, in that order, then the rest in the sorted order. A listed path with\n"
    "      no file, or listed twice, is an error.\n"
    "      A package must be smaller than 2 GiB. OUT.pak is replaced only when the\n"
    "      whole package has been written; it may not be one of the files it is made\n"
    "      from.\n"
    "  pakbuild list PAK\n"
    "      One line per entry in file order: the path as the lookup takes it (the folder\n"
    "      without \"Root\\\", then the name, e.g. pics\\ship), a tab, the size in bytes,\n"
    "      a tab, the offset of its data in the file.\n"
    "  pakbuild extract PAK PATH OUTFILE\n"
    "      Writes the bytes of the entry that the lookup finds for PATH (e.g. 'pics\\ship')\n"
    "      to OUTFILE (which may not be PAK itself).\n"
    "  pakbuild --help\n"
    "      Shows this text.\n"
    "Names are UTF-8 on the command line and in files, Windows-1257 inside the package.\n"
    "Outputs are written to a new temporary file beside them and renamed over them at\n"
    "the end: a failed or interrupted run leaves the old file as it was.\n"
    "Any error is reported on stderr and ends pakbuild with exit status 1.\n";

// Marks a wrong command line. Main catches it ahead of std::exception, its indirect base, to add
// the hint about --help.
class EUsage : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Collect puts this in front of each stored folder. Lookup paths go without it, so ApplyOrder and
// List strip it.
constexpr std::string_view kRoot = "Root\\";

// A file that becomes an entry.
struct TSource {
  fs::path File;
  std::string Folder;  // Windows-1257, "Root\...\"
  std::string Name;    // Windows-1257
  std::string Lookup;  // UTF-8, as the lookup takes it: "pics\ship"
  // Taken while scanning. The directory is encoded from it before the file is read, and
  // CopyFileInto holds the file to it.
  uint64_t Size = 0;
};

// Windows-1257 for a UTF-8 file name; an error if some character has no form there.
std::string PackageText(const std::string& Utf8, const fs::path& Where) {
  // The round trip finds characters that Windows-1257 lacks: whatever the conversion puts in their
  // place comes back as different UTF-8.
  std::string Text = Utf8ToWin1257(Utf8);
  if (Win1257ToUtf8(Text) != Utf8) {
    throw std::runtime_error("the name of " + Where.string() + " has characters outside Windows-1257");
  }
  return Text;
}

// The directory iterator gives no fixed order, so sorting is what makes the entry order
// repeatable. Comparison is by byte: "Zoo" comes before "apple".
std::vector<fs::directory_entry> SortedEntries(const fs::path& Dir) {
  std::vector<fs::directory_entry> Entries;
  for (const auto& Entry : fs::directory_iterator(Dir)) Entries.push_back(Entry);
  std::sort(Entries.begin(), Entries.end(), [](const auto& A, const auto& B) {
    return A.path().filename().string() < B.path().filename().string();
  });
  return Entries;
}

// Walks the tree, descending into a folder at its sorted place among the files. LookupFolder is
// empty at the top and otherwise ends in a backslash. For DIR/pics/ship.png the inner call gets
// "pics\" and produces Lookup "pics\ship", Folder "Root\pics\" and Name "ship".
void Collect(const fs::path& Dir, const std::string& LookupFolder, std::vector<TSource>& Sources) {
  for (const auto& Entry : SortedEntries(Dir)) {
    const std::string FileName = Entry.path().filename().string();
    if (FileName.starts_with('.')) continue;
    // The backslash separates folders inside the package: a file named "a\b.png" would give the
    // same lookup path as b.png in folder a.
    if (FileName.find('\\') != std::string::npos) {
      throw std::runtime_error(Entry.path().string() + ": a backslash cannot be part of an entry's name");
    }
    if (Entry.is_directory()) {
      // is_directory follows links, so links need their own test; following them could recurse
      // forever through a link to a parent folder.
      if (!Entry.is_symlink()) Collect(Entry.path(), LookupFolder + FileName + "\\", Sources);
      continue;
    }
    // This follows links too: a link to a regular file becomes an entry with the target's
    // contents, while a dangling link, a pipe or a socket is passed over.
    if (!Entry.is_regular_file()) continue;
    TSource Source;
    Source.File = Entry.path();
    // Only the last extension goes: "map.old.png" gives "map.old". So ship.png and ship.bmp in one
    // folder both give "ship", which Build rejects.
    const std::string Stem = Entry.path().stem().string();
    Source.Lookup = LookupFolder + Stem;
    Source.Folder = PackageText(std::string(kRoot) + LookupFolder, Entry.path());
    Source.Name = PackageText(Stem, Entry.path());
    Source.Size = Entry.file_size();
    Sources.push_back(std::move(Source));
  }
}

// Removing a trailing '\r' lets manifests with Windows line ends work. Blanks inside a line stay,
// since names may contain them, and a line of blanks alone becomes empty.
std::string TrimLine(std::string Line) {
  while (!Line.empty() && (Line.back() == '\r' || Line.back() == ' ' || Line.back() == '\t')) Line.pop_back();
  const size_t Start = Line.find_first_not_of(" \t");
  return Start == std::string::npos ? std::string() : Line.substr(Start);
}

// Sources reordered by the manifest: listed entries first, in its order.
std::vector<TSource> ApplyOrder(std::vector<TSource> Sources, const std::string& OrderFile) {
  std::ifstream In(OrderFile);
  if (!In) throw std::runtime_error("cannot read order file " + OrderFile);
  std::map<std::string, size_t> ByLookup;
  // Build has already ruled out equal lookup paths, so each emplace succeeds and the index
  // identifies one source. Keys are UTF-8 and match byte for byte, including case.
  for (size_t i = 0; i < Sources.size(); ++i) ByLookup.emplace(Sources[i].Lookup, i);

  // Indexed like Sources. It detects a path listed twice and later tells which sources the
  // manifest left out.
  std::vector<bool> Taken(Sources.size(), false);
  std::vector<TSource> Ordered;
  std::string Line;
  for (int LineNumber = 1; std::getline(In, Line); ++LineNumber) {
    std::string Path = TrimLine(Line);
    if (Path.empty() || Path.starts_with('#')) continue;
    // Slashes are turned first so that the prefix test also sees "Root/": "Root/pics/ship" becomes
    // "Root\pics\ship" and then "pics\ship".
    std::replace(Path.begin(), Path.end(), '/', '\\');
    if (Path.starts_with(kRoot)) Path.erase(0, kRoot.size());
    const auto Found = ByLookup.find(Path);
    const std::string Where = OrderFile + ":" + std::to_string(LineNumber) + ": ";
    if (Found == ByLookup.end()) throw std::runtime_error(Where + "no file gives the entry " + Path);
    if (Taken[Found->second]) throw std::runtime_error(Where + "entry " + Path + " is listed twice");
    Taken[Found->second] = true;
    Ordered.push_back(Sources[Found->second]);
  }
  // The remaining sources keep the sorted order that Collect gave them.
  for (size_t i = 0; i < Sources.size(); ++i) {
    if (!Taken[i]) Ordered.push_back(std::move(Sources[i]));
  }
  return Ordered;
}

// Streams one file into the package and insists on exactly Source.Size bytes. The directory is
// already written with that size, so a byte more or less would shift the data of the entries after
// it.
void CopyFileInto(const TSource& Source, tools::TOutputFile& Out) {
  std::ifstream In(Source.File, std::ios::binary);
  if (!In) throw std::runtime_error("cannot read " + Source.File.string());
  std::vector<char> Buffer(1 << 20);
  uint64_t Copied = 0;
  while (In) {
    // The last read usually comes up short and sets the stream's fail state, but gcount still
    // tells how much arrived; that part is written before the loop ends.
    In.read(Buffer.data(), static_cast<std::streamsize>(Buffer.size()));
    const auto Got = static_cast<uint64_t>(In.gcount());
    Copied += Got;
    // A file that has grown stops here, before the surplus is written, and the size comparison
    // below reports it.
    if (Copied > Source.Size) break;
    Out.Write(Buffer.data(), static_cast<size_t>(Got));
  }
  if (In.bad()) throw std::runtime_error("cannot read " + Source.File.string());
  if (Copied != Source.Size)
    throw std::runtime_error(Source.File.string() + " changed while the package was built");
}

// Scans, checks and encodes the directory before the output is begun, so an error up to that point
// creates no file. The directory goes out first, then the data of each source in the same order.
int Build(const std::string& Dir, const std::string& OutFile, const std::string& OrderFile) {
  if (!fs::is_directory(Dir)) throw std::runtime_error(Dir + " is not a folder");
  std::vector<TSource> Sources;
  Collect(Dir, "", Sources);

  // Holds pointers into Sources, so it must not be used once ApplyOrder has taken and rearranged
  // the vector.
  std::map<std::string, const TSource*> Seen;
  for (const TSource& Source : Sources) {
    const auto [It, Inserted] = Seen.emplace(Source.Lookup, &Source);
    if (!Inserted) {
      throw std::runtime_error("entry " + Source.Lookup + " comes from both " + It->second->File.string() +
                               " and " + Source.File.string());
    }
  }
  if (!OrderFile.empty()) Sources = ApplyOrder(std::move(Sources), OrderFile);
  if (Sources.size() > static_cast<size_t>(TXSPackage::MaxItems)) {
    throw std::runtime_error(std::to_string(Sources.size()) + " files; a package holds at most " +
                             std::to_string(TXSPackage::MaxItems) + " entries");
  }

  TXSPackage Package;
  uint64_t DataSize = 0;
  for (const TSource& Source : Sources) {
    TPackageItem& Item = Package.Resources().Add();
    Item.Name = Source.Name;
    Item.Folder = Source.Folder;
    // The clamp keeps a huge unsigned size from turning negative in the signed field.
    Item.Size = static_cast<int64_t>(std::min<uint64_t>(Source.Size, INT64_MAX));
    DataSize += Source.Size;
  }
  // Needs the final order, names and sizes of the items. It is encoded this early because its
  // length counts towards the size limit.
  const std::string Directory = Package.EncodeDirectory();
  // Entry offsets are 32-bit signed in the format: refuse instead of wrapping.
  const uint64_t Total = Directory.size() + DataSize;
  // A total equal to the limit is refused as well.
  if (Total >= static_cast<uint64_t>(TXSPackage::MaxPackageSize)) {
    throw std::runtime_error("the package would be " + std::to_string(Total) +
                             " bytes; a package must be smaller than 2 GiB (2147483648 bytes)");
  }

  // An OUT.pak left under DIR by an earlier run has been collected as a source, unless its name
  // starts with '.', so the build is refused instead of packing the old package into the new one.
  std::vector<fs::path> Inputs;
  for (const TSource& Source : Sources) Inputs.push_back(Source.File);
  if (!OrderFile.empty()) Inputs.push_back(OrderFile);
  tools::RefuseInputAsOutput(OutFile, Inputs);
  tools::TOutputFile Out(OutFile);
  Out.Write(Directory);
  // Must follow the order in which the items were added: List finds each entry's data by adding up
  // the sizes before it.
  for (const TSource& Source : Sources) CopyFileInto(Source, Out);
  Out.Commit();
  return 0;
}

// The package PakFile, opened; errors name the file.
void OpenPackage(TXSPackage& Package, const std::string& PakFile) {
  try {
    Package.Open();
  } catch (const std::exception& Error) {
    throw std::runtime_error(PakFile + ": " + Error.what());
  }
}

// The constructor can throw as well as Open, so it gets the same treatment: either failure is
// reported with the package's file name.
TXSPackage CreatePackage(const std::string& PakFile) {
  try {
    return TXSPackage(PakFile);
  } catch (const std::exception& Error) {
    throw std::runtime_error(PakFile + ": " + Error.what());
  }
}

int List(const std::string& PakFile) {
  TXSPackage Package = CreatePackage(PakFile);
  OpenPackage(Package, PakFile);
  // Offsets are computed by running through the items: with data starting at 100 and sizes 30 and
  // 50, the entries are listed at 100 and 130.
  int64_t Offset = Package.DataStart();
  std::string Out;
  for (const TPackageItem& Item : Package.Resources()) {
    std::string_view Folder = Item.Folder;
    // Shortens only the view, not the package's own item. A folder without the prefix is listed in
    // full.
    if (Folder.starts_with(kRoot)) Folder.remove_prefix(kRoot.size());
    Out += Win1257ToUtf8(std::string(Folder) + Item.Name);
    Out += '\t' + std::to_string(Item.Size) + '\t' + std::to_string(Offset) + '\n';
    Offset += Item.Size;  // sizes are non-negative and the file is under 2 GiB
  }
  std::fwrite(Out.data(), 1, Out.size(), stdout);
  if (std::fflush(stdout) != 0) throw std::runtime_error("cannot write the listing");
  return 0;
}

int Extract(const std::string& PakFile, const std::string& Path, const std::string& OutFile) {
  TXSPackage Package = CreatePackage(PakFile);
  OpenPackage(Package, PakFile);
  // The path arrives as UTF-8, while names in the package are Windows-1257, so it is converted
  // before the search.
  const int Index = Package.FindEntry(Utf8ToWin1257(Path));
  if (Index < 0) throw std::runtime_error("no entry " + Path + " in " + PakFile);
  // The string_view passed to WriteOutputFile borrows this stream's memory, so Stream has to stay
  // alive until the write returns.
  const auto Stream = Package.GetEntryStream(Index);
  tools::RefuseInputAsOutput(OutFile, {PakFile});
  tools::WriteOutputFile(
      OutFile, std::string_view(reinterpret_cast<const char*>(Stream->Memory()), static_cast<size_t>(Stream->Size())));
  return 0;
}

// Checks the argument count for each command and hands over to its function. Success returns 0;
// failures leave as exceptions, which main turns into messages.
int Run(const std::vector<std::string>& Args) {
  if (Args.empty()) throw EUsage("no command given");
  const std::string& Command = Args[0];
  if (Command == "--help" || Command == "-h" || Command == "help") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (Command == "build") {
    std::vector<std::string> Positional;
    std::string OrderFile;
    for (size_t i = 1; i < Args.size(); ++i) {
      if (Args[i] == "--order") {
        if (i + 1 >= Args.size()) throw EUsage("--order needs a file");
        // Stepping i past the file name keeps it out of Positional, so --order may stand before,
        // between or after DIR and OUT.pak. If it is given twice, the last one counts.
        OrderFile = Args[++i];
      } else {
        Positional.push_back(Args[i]);
      }
    }
    if (Positional.size() != 2) throw EUsage("build takes DIR and OUT.pak");
    return Build(Positional[0], Positional[1], OrderFile);
  }
  if (Command == "list") {
    if (Args.size() != 2) throw EUsage("list takes PAK");
    return List(Args[1]);
  }
  if (Command == "extract") {
    if (Args.size() != 4) throw EUsage("extract takes PAK, PATH and OUTFILE");
    return Extract(Args[1], Args[2], Args[3]);
  }
  throw EUsage("unknown command " + Command);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const EUsage& Error) {
    std::fprintf(stderr, "pakbuild: %s\nTry 'pakbuild --help'.\n", Error.what());
  } catch (const std::exception& Error) {
    std::fprintf(stderr, "pakbuild: %s\n", Error.what());
  }
  // Reached only from the two handlers above, since a successful Run has already returned its 0.
  return 1;
}
