#include "platform/core/handles.hpp"
