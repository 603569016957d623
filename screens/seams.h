// Screen operations that the player core calls and whose modules are not here yet. Each has a body that
// does nothing (see seams.cpp); the module that builds an operation takes its declaration from here.
// None is waiting now.
#pragma once

#include "platform/types.h"
