#pragma once

#include <sys/types.h>

#include <string>

// The checks on a file a command is about to write, made before anything runs, so that a mistyped name is a
// usage error that writes nothing rather than a run that fails at its end.
namespace velmoric::cli {

// Raises UsageError when path is empty, names a folder, or lies in a folder that does not exist or cannot be
// entered. Each message begins with what, the option or command the name was given to ("-o", "demo-db").
void RequireOutputLocation(const std::string& path, const std::string& what);

// The checks of RequireOutputLocation for a file that is written under a temporary name and then renamed
// over path, made on the file path names once its symbolic links are followed: UsageError as well when that
// file is there but is not a regular file (a device, a FIFO, a folder), when its folder cannot be written,
// when its name is too long for the folder once the temporary file's suffix is added, when the folder's
// sticky bit keeps the file from anyone but its owner and the folder's, and, unless replaceProtected (as
// `cp -f`), when the user's permission bits do not let them write the file (root may, as `cp` does).
void RequireOutputFile(const std::string& path, const std::string& what, bool replaceProtected = false);

// Raises UsageError when the temporary folder (TMPDIR, else /tmp), where a workbook for standard output is
// made before it is copied there, does not exist or cannot be written.
void RequireTemporaryFolder(const std::string& what);

// Where an output lands, to tell two outputs apart: the file itself (device and inode) when it exists, else
// its path, absolute with its symbolic links followed. Writes to a character device (/dev/null, a terminal)
// make no file that another output could spoil: such a place is the same as no other.
class OutputPlace {
 public:
  static OutputPlace OfFile(const std::string& path);
  // Whatever standard output is: a file, a pipe, a terminal.
  static OutputPlace OfStandardOutput();

  bool SameAs(const OutputPlace& other) const;

 private:
  bool exists_ = false;
  bool device_ = false;  // a character device
  dev_t deviceNumber_ = 0;
  ino_t inode_ = 0;
  std::string path_;  // when it does not exist
};

}  // namespace velmoric::cli
