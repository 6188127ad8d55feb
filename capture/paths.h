// Paths the capture works with: the output named from the working
// directory and through its symbolic links, and the programs it runs.
#pragma once

#include <filesystem>
#include <string>

// `path` named from the working directory; false with `error` set when the
// working directory cannot be read (it was removed, say).
bool MakeAbsolute(const std::string& path, std::string& absolute, std::string& error);

// `path` (absolute) with every symbolic link at its end followed: the file
// it leads to, which need not exist yet. False with `error` set when a link
// cannot be read or the links go round in a loop.
bool FollowLinks(const std::filesystem::path& path, std::filesystem::path& target, std::string& error);

// The file the output `output` (a file, not a directory) is written to:
// named from the working directory, every symbolic link at its end
// followed (it need not exist yet). False with `error` set, in the words of
// `output`, when that cannot be told or it is a directory.
bool OutputFile(const std::string& output, std::filesystem::path& target, std::string& error);

// `said` with every mention of `path` called `name` instead: a message about
// a file the user never named (a part, a link's target) in the words of the
// output the user gave.
std::string SaidAs(std::string said, const std::string& path, const std::string& name);

// The full path of `program` found on PATH, or empty.
std::string FindOnPath(const std::string& program);
