#include "game/state/record.hpp"
