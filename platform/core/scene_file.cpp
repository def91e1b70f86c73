#include "platform/core/scene_file.hpp"
