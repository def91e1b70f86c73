#include <gtest/gtest.h>
#include "game/play/knife.hpp"
#include "platform/render/tests/fixture.hpp"
