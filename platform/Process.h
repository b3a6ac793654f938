// The process around the game, the part each system does its own way (ProcessPosix.cpp,
// ProcessWindows.cpp, ProcessEmscripten.cpp): what is set up first, the command line as
// UTF-8, where stderr goes, local time, the time since the process started, whether
// threads may be started, and the end at once.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace korvala {

// First thing in main. Linux: a file-size limit makes a write fail instead of killing
// the program. Windows: the system's timers and sleeps to 1 ms (the frame clock's gate
// is 35 ms), and stdout and stderr to the console the game was started from, if any.
void PrepareProcess();

// The arguments after the program's name, in UTF-8 (on Windows from the wide command
// line, so a path with Latvian letters comes through).
std::vector<std::string> ProgramArguments(int argc, char** argv);

// Where stderr's lines go when nobody sees them: a program started without a console
// (from the Windows desktop) writes them to DataDirectory/korvala.log, made anew at each
// start, for a player's bug report. Elsewhere stderr stays as it is.
void KeepErrorLog(const std::string& DataDirectory);
constexpr const char* kErrorLogName = "korvala.log";

// Milliseconds since the system started this process (loading included); -1 when it
// cannot tell.
long MsSinceProcessStart();

// Sets the environment variable Name to Value for this process and what it starts.
void SetEnvironment(const std::string& Name, const std::string& Value);

// Names the calling thread for the system's tools (top, /proc, a debugger).
void NameThisThread(const char* Name);

// Whether the program may start threads of its own. The desktop's systems do; in the
// browser the page's one thread runs in turn what the desktop hands to threads (the
// frame timer, the background writers, the picture decoders).
bool SystemHasThreads();

// The game has ended and everything is saved: in the browser the page says so and
// offers to start again; elsewhere the process ends next, and this does nothing.
void AnnounceEnd();

// The local time of Time.
std::tm LocalTime(std::time_t Time);

// Ends the process at once with Status, taking along any helper process of ours (on
// X11 SDL's message box may be one): for when nothing is left to save.
[[noreturn]] void EndProcessNow(int Status);

}  // namespace korvala
