#include "platform/core/invocations.hpp"
