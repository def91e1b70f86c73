#include "platform/core/game_object.hpp"
