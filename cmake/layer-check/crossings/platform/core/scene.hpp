#pragma once
#include <vector>
#include "platform/render/sprite.hpp"
#include <SDL.h>
#include "../render/sprite_parts.hpp"
// #include "game/play/knife.hpp"
