#!/usr/bin/env bash
# Static checks over the project's own sources:
#   clang-tidy    with the committed .clang-tidy, from the compile commands of
#                 a configured build folder (default build-lint/, configured
#                 here from the default preset with the fuzz targets on);
#   cppcheck      warnings, performance and portability;
#   clang-format  --dry-run -Werror over every .h and .cpp.
#   house-check   the floors, the header filter and the game's words
#                 (scripts/house-check.sh).
# Runs them all and fails if any of them reports something.
#
#   scripts/lint.sh                     configures build-lint/ and checks
#   LINT_BUILD_DIR=dir scripts/lint.sh  uses the compile commands of dir/
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

for tool in clang-tidy run-clang-tidy cppcheck clang-format; do
  if ! command -v "$tool" >/dev/null; then
    echo "lint: $tool is not installed (Debian packages clang-tidy, cppcheck, clang-format)" >&2
    exit 2
  fi
done

source_dirs=(app bench frontends fuzz game platform play record screen sim tests viewer)
build="${LINT_BUILD_DIR:-build-lint}"
jobs=$(nproc)
failed=()

if [ -z "${LINT_BUILD_DIR:-}" ]; then
  # Configured afresh every time, so that new source files are checked too.
  echo "lint: configuring $build/ for its compile commands"
  cmake --preset default -B "$build" -DBATTLE_FUZZ=ON >/dev/null
elif [ ! -f "$build/compile_commands.json" ]; then
  echo "lint: no compile_commands.json in $build/; configure it first" >&2
  exit 2
fi

dirs_regex=$(
  IFS='|'
  echo "${source_dirs[*]}"
)
echo "lint: clang-tidy"
# run-clang-tidy colours its output; the log keeps plain text.
# The compile commands are GCC's: a GCC-only warning flag is no error for clang.
if ! run-clang-tidy -quiet -p "$build" -j "$jobs" -extra-arg=-Wno-unknown-warning-option \
  "^$root/($dirs_regex)/" 2>&1 |
  sed 's/\x1b\[[0-9;]*m//g' >"$build/clang-tidy.log"; then
  grep -E '(warning|error): ' "$build/clang-tidy.log" | sort -u >&2 || tail -n 20 "$build/clang-tidy.log" >&2
  failed+=(clang-tidy)
fi

mapfile -t sources < <(find "${source_dirs[@]}" -name '*.cpp' | sort)
mapfile -t all_files < <(find "${source_dirs[@]}" \( -name '*.cpp' -o -name '*.h' \) | sort)

echo "lint: cppcheck over ${#sources[@]} files"
if ! cppcheck --enable=warning,performance,portability --error-exitcode=1 --inline-suppr \
  --std=c++20 --language=c++ --library=googletest --suppress=missingIncludeSystem \
  -I . -j "$jobs" -q "${sources[@]}"; then
  failed+=(cppcheck)
fi

echo "lint: clang-format over ${#all_files[@]} files"
if ! clang-format --dry-run -Werror "${all_files[@]}"; then
  failed+=(clang-format)
fi

echo "lint: house-check"
if ! scripts/house-check.sh; then
  failed+=(house-check)
fi

if [ ${#failed[@]} -ne 0 ]; then
  echo "lint: FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "lint: clang-tidy, cppcheck, clang-format and house-check found nothing"
