#include "platform/core/field_dump.hpp"
