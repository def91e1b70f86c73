#include "platform/core/routine_runner.hpp"
