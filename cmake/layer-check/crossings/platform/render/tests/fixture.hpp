#pragma once
#include <gtest/gtest.h>
#include "platform/render/sprite.hpp"
