#include "platform/core/runtime.hpp"
