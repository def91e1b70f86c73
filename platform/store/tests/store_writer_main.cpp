// Test helper: opens the settings store in DIR, applies writes given as "int KEY VALUE" or "text KEY VALUE",
// prints "written" and waits to be killed, so nothing after the writes (no save, no close) can help them last.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/store/settings_store.hpp"

int main(int argc, char** argv) {
  if (argc < 2 || (argc - 2) % 3 != 0) {
    std::fprintf(stderr, "usage: %s DIR [int|text KEY VALUE]...\n", argv[0]);
    return 2;
  }
  // Deliberately leaked: the process ends by SIGKILL and must not close the store.
  auto* store = new orchard::SettingsStore(argv[1]);
  for (int i = 2; i < argc; i += 3) {
    const std::string kind = argv[i];
    if (kind == "int") {
      store->SetInt(argv[i + 1], static_cast<std::int32_t>(std::strtol(argv[i + 2], nullptr, 10)));
    } else {
      store->SetString(argv[i + 1], argv[i + 2]);
    }
  }
  std::puts("written");
  std::fflush(stdout);
  for (;;) pause();
}
