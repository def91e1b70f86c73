#pragma once
// Everything a component author needs: include this one header.

#include "platform/core/assets.hpp"
#include "platform/core/component.hpp"
#include "platform/core/component_registry.hpp"
#include "platform/core/curve.hpp"
#include "platform/core/field_dump.hpp"
#include "platform/core/fields.hpp"
#include "platform/core/game_object.hpp"
#include "platform/core/handles.hpp"
#include "platform/core/math.hpp"
#include "platform/core/random.hpp"
#include "platform/core/routine.hpp"
#include "platform/core/runtime.hpp"
#include "platform/core/scene.hpp"
#include "platform/core/time.hpp"
#include "platform/core/transform.hpp"
#include "platform/core/trigger_contact.hpp"
