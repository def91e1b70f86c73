#pragma once
#include <vector>
#include "platform/render/sprite.hpp"
#include <SDL.h>
// #include "game/play/knife.hpp"
