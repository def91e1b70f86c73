/*
 * An unset page flag counts as saving, so only a reported failure gives false.
 */
#include "platform/store/page_storage.hpp"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace orchard {

bool PageStorageSaves() {
#ifdef __EMSCRIPTEN__
  return EM_ASM_INT({ return Module['orchardStorageFailed'] ? 0 : 1; }) != 0;
#else
  return true;
#endif
}

}  // namespace orchard
