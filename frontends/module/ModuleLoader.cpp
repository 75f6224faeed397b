// battle-sim's side of the front-ends module: finds it beside the running
// program, loads it once, and checks that it is this build's.

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "frontends/module/FrontEndModule.h"
#include "platform/ShownText.h"

namespace battle {
namespace {

// The module's place from the folder of the program, the same in the build
// tree (which mirrors the installed layout) as installed: a relocated or
// copied installation finds its own module, never one of a build folder.
constexpr const char* kModuleFromProgram = BATTLE_FRONTEND_MODULE_FROM_PROGRAM;
constexpr const char* kBuild = BATTLE_FRONTEND_MODULE_BUILD;

struct LoadedModule {
  FrontEndTable table = nullptr;
  // Why there is no table, when there is none.
  std::string error;
};

// The running program's own file, or "" with the reason in error.
std::string ProgramFile(std::string& error) {
  std::string path(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
      error = std::string("cannot find the program's own file (/proc/self/exe: ") +
              std::strerror(errno) + ")";
      return "";
    }
    if (static_cast<std::size_t>(length) < path.size()) {
      path.resize(static_cast<std::size_t>(length));
      return path;
    }
    path.resize(path.size() * 2);
  }
}

LoadedModule Load() {
  LoadedModule loaded;
  const std::string program = ProgramFile(loaded.error);
  if (program.empty()) return loaded;
  // The program's path has no symbolic link left in it, so its ".." are
  // taken away as they are written.
  const std::string module =
      (std::filesystem::path(program).parent_path() / kModuleFromProgram).lexically_normal();
  void* handle = ::dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = ::dlerror();
    loaded.error = "cannot load battle-sim's front-ends: " +
                   PrintableText(reason != nullptr ? reason : module);
    return loaded;
  }
  const auto* entry = static_cast<const FrontEndModule*>(::dlsym(handle, kFrontEndModuleSymbol));
  if (entry == nullptr || entry->build == nullptr || entry->table == nullptr) {
    loaded.error = ShownFileName(module) + " is not battle-sim's front-ends module";
    return loaded;
  }
  if (std::strcmp(entry->build, kBuild) != 0) {
    loaded.error = "the front-ends module " + ShownFileName(module) + " is of build " +
                   QuotedText(entry->build) + ", not of this battle-sim's (" + kBuild + ")";
    return loaded;
  }
  loaded.table = entry->table;
  return loaded;
}

const LoadedModule& Module() {
  static const LoadedModule loaded = Load();
  return loaded;
}

std::unique_ptr<Platform> CannotOpenGame(LiveOptions /*options*/, std::string& error) {
  error = Module().error;
  return nullptr;
}

std::unique_ptr<ViewerDisplay> CannotOpenViewer(const ViewerPlace& /*place*/, std::string& error) {
  error = Module().error;
  return nullptr;
}

std::unique_ptr<LinePacing> CannotOpenPacing(std::string& error) {
  error = Module().error;
  return nullptr;
}

// The rows of a module that could not be loaded.
const std::array<FrontEnd, 2> kUnloaded = {{
    {FrontEndKind::kWindow, CannotOpenText(FrontEndKind::kWindow), false, CannotOpenGame,
     CannotOpenViewer, CannotOpenPacing},
    {FrontEndKind::kTerminal, CannotOpenText(FrontEndKind::kTerminal), false, CannotOpenGame,
     CannotOpenViewer, CannotOpenPacing},
}};

}  // namespace

const FrontEnd& LoadedFrontEndOf(FrontEndKind kind) {
  if (Module().table != nullptr) return Module().table(kind);
  return kind == FrontEndKind::kWindow ? kUnloaded[0] : kUnloaded[1];
}

}  // namespace battle
