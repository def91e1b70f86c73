#include "platform/core/transform.hpp"
