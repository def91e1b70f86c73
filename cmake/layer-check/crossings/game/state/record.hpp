#pragma once
#include "platform/core/scene.hpp"
#include "game/play/knife.hpp"
