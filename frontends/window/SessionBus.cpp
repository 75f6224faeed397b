/*
 * Settles DBUS_SESSION_BUS_ADDRESS in the environment: a value already there stays, otherwise the
 * user's socket is probed and either its escaped path or the disabled form is written.
 */
#include "frontends/window/SessionBus.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace battle {
namespace {

// A D-Bus address value: bytes outside the optionally-escaped set as %XX.
std::string EscapedForAddress(const std::string& path) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  for (const char character : path) {
    // Where char is signed, a byte from 0x80 up would be negative and the shift below would index
    // before kHex.
    const auto byte = static_cast<unsigned char>(character);
    const bool plain = (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
                       (byte >= 'A' && byte <= 'Z') || character == '-' || character == '_' ||
                       character == '/' || character == '.' || character == '\\' ||
                       character == '*';
    if (plain) {
      escaped += character;
    } else {
      // High half first: a comma, 0x2C, becomes %2c and so cannot end the path value early.
      escaped += '%';
      escaped += kHex[byte >> 4];
      escaped += kHex[byte & 0xF];
    }
  }
  return escaped;
}

}  // namespace

void UseOnlyARunningSessionBus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return;
  std::string bus = "disabled:";
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/') {
    const std::string socket = std::string(runtime) + "/bus";
    struct stat status {};
    // stat follows links, so type and owner are those of the target; another user's socket leaves
    // the bus disabled.
    if (stat(socket.c_str(), &status) == 0 && S_ISSOCK(status.st_mode) &&
        status.st_uid == getuid()) {
      bus = "unix:path=" + EscapedForAddress(socket);
    }
  }
  // Overwriting matters: with 0, a variable that is present but empty would stay empty.
  setenv("DBUS_SESSION_BUS_ADDRESS", bus.c_str(), 1);
}

}  // namespace battle
