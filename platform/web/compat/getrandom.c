// The browser's C library declares getrandom but leaves it out; the device identifier reads its random bytes
// through it. getentropy (over the browser's crypto.getRandomValues) gives them, at most 256 at a time,
// and a short count is what getrandom's callers already loop over.
#include <unistd.h>  // first: sys/random.h of this C library needs its size_t

#include <sys/random.h>

ssize_t getrandom(void* buffer, size_t length, unsigned flags) {
  (void)flags;
  if (length > 256) length = 256;
  if (getentropy(buffer, length) != 0) return -1;
  return (ssize_t)length;
}
