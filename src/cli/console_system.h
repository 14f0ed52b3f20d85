// What the console program needs of its system beyond the run's own services: the folder an
// argument names, its output streams, and Ctrl-C. One implementation per system, picked by the
// build: console_posix.cpp, console_win32.cpp (which is also where each one's entry lies).
#pragma once

#include <csignal>
#include <string>
#include <vector>

#include "text/text.h"

namespace console {

enum class Stream { Out, Err };

// The folder a FOLDER argument (UTF-8) means: the folder itself, or the folder of a file (then
// *namedFile is set), as a full path that ends with the separator and fits the program's path
// buffer. False with why.
bool ResolveFolder(const std::string& argument, Char* folderPath, bool* namedFile, std::string* why);

// For a FOLDER argument that cannot be used, what the system's command line may have made of
// it (a quote kept in the word, an option written as the system's own commands take theirs,
// but for a word after "--"), and how to write it; empty when there is nothing to say.
std::string FolderWordHint(const std::string& argument, bool afterOptionsEnd);

// A current directory that a run can save and restore (one that is gone, or longer than the
// program's path buffer, is left for the root); false with why when there is none.
bool MakeCurrentDirectoryUsable(std::string* why);

bool IsTerminal(Stream stream);

// The width in columns of the terminal (the console's screen buffer on Windows) that a stream
// writes to; 0 when it is not known (on POSIX then COLUMNS, when that is a number).
uint32_t TerminalColumns(Stream stream);
// False while the terminal's width is known not to have changed since the last call: POSIX tells
// a change (SIGWINCH, watched from WatchTerminalWidth on); the Windows console tells none
// without reading its input, so there it is true at every call.
bool TerminalMayHaveResized();
void WatchTerminalWidth();

// Writes UTF-8 text. False once its reader is gone (a pipe closed early): nothing more is
// written to that stream then, and the run goes on.
bool Write(Stream stream, const std::string& text);
void Flush(Stream stream);

// Ctrl-C (and SIGTERM on POSIX; Ctrl-Break, a close of the console or the end of the session on
// Windows) sets *stop; a second one ends the program at once.
void CatchInterrupts(volatile std::sig_atomic_t* stop);

// The system's text for an error code, without its line end.
std::string SystemText(uint32_t code);

// The system's texts for the errors of a file system that refuses a name: characters it
// cannot store, or a name longer than it takes.
std::vector<std::string> NameRefusalTexts();

// A word (UTF-8) as it is typed on the system's command line: quoted when it must be.
std::string CommandLineWord(const std::string& word);

// The program's shared body: what main() runs once its arguments are UTF-8.
int ConsoleMain(int argc, char** argv);

}  // namespace console
