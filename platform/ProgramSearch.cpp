/*
 * Finds programs the way a shell does and quotes words for one. The one-argument FindOnPath reads
 * PATH and hands it to the other, which tries the folders in order and takes the first candidate
 * that IsProgramFile accepts.
 */
#include "platform/ProgramSearch.h"

#include <cstdlib>
#include <system_error>

namespace battle {

bool IsProgramFile(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  // status follows symbolic links, so a link to a program counts, while a folder does not, even
  // with its execute bits set.
  if (error || !std::filesystem::is_regular_file(status)) return false;
  using std::filesystem::perms;
  return (status.permissions() & (perms::owner_exec | perms::group_exec | perms::others_exec)) !=
         perms::none;
}

std::optional<std::filesystem::path> FindOnPath(std::string_view name,
                                                std::string_view search_path) {
  if (name.empty() || name.find('/') != std::string_view::npos) return std::nullopt;
  std::string_view::size_type start = 0;
  // The <= lets an empty last folder count: "/bin:" has size 5, and the second round starts at 5
  // with an empty folder, the current one.
  while (start <= search_path.size()) {
    std::string_view::size_type end = search_path.find(':', start);
    if (end == std::string_view::npos) end = search_path.size();
    const std::string_view folder = search_path.substr(start, end - start);
    std::filesystem::path candidate =
        folder.empty() ? std::filesystem::path(".") : std::filesystem::path(folder);
    candidate /= name;
    if (IsProgramFile(candidate)) return candidate;
    start = end + 1;
  }
  return std::nullopt;
}

std::optional<std::filesystem::path> FindOnPath(std::string_view name) {
  const char* search_path = std::getenv("PATH");
  // Without a PATH a shell searches nowhere useful to us either.
  if (search_path == nullptr) return std::nullopt;
  return FindOnPath(name, search_path);
}

std::string ShellWord(std::string_view word) {
  // An empty word must be quoted, or the shell would drop it.
  bool plain = !word.empty();
  for (const char c : word) {
    const bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '/' || c == '.' || c == '_' || c == '-' || c == '+';
    if (!safe) plain = false;
  }
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // No escape works inside single quotes, so the quote is closed, an escaped one added and a
      // new one opened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

}  // namespace battle
