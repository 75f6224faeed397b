# Shared by the end-to-end scripts that hold a program to writing no file
# (POSIX sh, sourced). The calls to trace with strace -f -qq -y:
strace_write_calls=open,openat,openat2,creat,truncate,ftruncate,rename,renameat,renameat2,link,linkat
strace_write_calls=$strace_write_calls,symlink,symlinkat,unlink,unlinkat,rmdir,mkdir,mkdirat,mknod,mknodat,execve,execveat

# Prints every call of the strace log $2 that writes, with the path it names
# made absolute (strace -y shows the folder of a descriptor in <...>), less
# the allowances: /dev/null, and the OpenGL driver's shader cache under the
# cache folder $1. Fails when there is one.
writes_in_trace() {
  awk -v cache="$1/mesa_shader_cache" '
  function allowed(path) {
    return path == "/dev/null" || path == cache || index(path, cache "/") == 1
  }
  # The first path of the call: a quoted name, resolved against the folder
  # descriptor before it, or a descriptor shown as <path>.
  function named_path(line,   quoted, folder) {
    if (match(line, /"[^"]*"/)) {
      quoted = substr(line, RSTART + 1, RLENGTH - 2)
      if (substr(quoted, 1, 1) == "/") return quoted
      if (match(line, /\(([A-Z_]+|[0-9]+)<[^>]*>/)) {
        folder = substr(line, RSTART, RLENGTH)
        sub(/^[^<]*</, "", folder)
        sub(/>$/, "", folder)
        return folder "/" quoted
      }
      return quoted
    }
    if (match(line, /\([0-9]+<[^>]*>/)) {
      folder = substr(line, RSTART, RLENGTH)
      sub(/^[^<]*</, "", folder)
      sub(/>$/, "", folder)
      return folder
    }
    return ""
  }
  / (open|openat|openat2)\(/ {
    if ($0 !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/) next
    if (!allowed(named_path($0))) { print; bad++ }
    next
  }
  / (creat|truncate|ftruncate|rename|renameat|renameat2|link|linkat|symlink|symlinkat|unlink|unlinkat|rmdir|mkdir|mkdirat|mknod|mknodat)\(/ {
    path = named_path($0)
    if (/ (rename|renameat|renameat2|link|linkat|symlink|symlinkat)\(/) {
      # Both names must be allowed.
      rest = $0
      sub(/"[^"]*"/, "", rest)
      if (!allowed(path) || !allowed(named_path(rest))) { print; bad++ }
      next
    }
    if (!allowed(path)) { print; bad++ }
  }
  END { exit bad > 0 }
' "$2"
}
