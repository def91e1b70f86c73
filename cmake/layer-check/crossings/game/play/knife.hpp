#pragma once
#include "game/state/record.hpp"
#include "platform/core/scene.hpp"
#include <SDL.h>
#include "platform/render/tests/fixture.hpp"
