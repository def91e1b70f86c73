#pragma once
#include <SDL.h>
#include "platform/core/scene.hpp"
#include "sprite_parts.hpp"
