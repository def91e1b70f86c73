#include "platform/core/component.hpp"
