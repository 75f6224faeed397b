#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace battle {

// Whether path names a regular file that someone may run.
bool IsProgramFile(const std::filesystem::path& path);

// The program that a shell would run for the bare name, looked up in the
// folders of search_path (a PATH value: folders between colons, an empty one
// standing for the current folder); nothing when none of them holds it.
std::optional<std::filesystem::path> FindOnPath(std::string_view name,
                                                std::string_view search_path);

// The same, in the folders of this process's own PATH.
std::optional<std::filesystem::path> FindOnPath(std::string_view name);

// word as a shell reads it back unchanged: as it is when it holds only
// letters, digits and / . _ - + , else in single quotes.
std::string ShellWord(std::string_view word);

}  // namespace battle
