#pragma once

#include <string>

// The checks on a file a command is about to write, made before anything runs, so that a mistyped name is a
// usage error that writes nothing rather than a run that fails at its end.
namespace velmoric::cli {

// Raises UsageError when path is empty, names a folder, or lies in a folder that does not exist. Each message
// begins with what, the option or command the name was given to ("-o", "demo-db").
void RequireOutputLocation(const std::string& path, const std::string& what);

// The checks of RequireOutputLocation for a file that is written under a temporary name and then renamed
// over path, made on the file path names once its symbolic links are followed: UsageError as well when that
// file is there but is not a regular file (a device, a FIFO, a folder), when its folder cannot be written,
// or when its name is too long for the folder once the temporary file's suffix is added.
void RequireOutputFile(const std::string& path, const std::string& what);

}  // namespace velmoric::cli
