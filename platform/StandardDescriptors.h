#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace battle {

// Opens /dev/null on any of descriptors 0, 1 and 2 that the program was
// started without (2>&- and the like). Otherwise the first file or socket the
// program opens would take that number: a display connection on descriptor 2
// would receive every notice meant for stderr among its requests. Call first
// thing in main; open returns the lowest free descriptor, so the loop fills
// the gaps in order.
inline void OpenMissingStandardDescriptors() {
  for (int descriptor = STDIN_FILENO; descriptor <= STDERR_FILENO; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // Another descriptor than the missing one would only leak.
    if (opened >= 0 && opened != descriptor) close(opened);
  }
}

}  // namespace battle
