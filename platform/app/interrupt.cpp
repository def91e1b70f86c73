/*
 * Makes SIGINT and SIGTERM set one flag that the program polls and can reset.
 */
#include "platform/app/interrupt.hpp"

#include <csignal>

namespace orchard {
namespace {

// A signal handler may portably write an object of this type.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int /*signal*/) { interrupted = 1; }

}  // namespace

void InstallInterruptHandler() {
  std::signal(SIGINT, OnInterrupt);
  std::signal(SIGTERM, OnInterrupt);
}

bool InterruptRequested() { return interrupted != 0; }

void ClearInterrupt() { interrupted = 0; }

}  // namespace orchard
