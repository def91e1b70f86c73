#include "platform/core/scene.hpp"
