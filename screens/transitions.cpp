// Screen transitions.
#include "screens/transitions.h"

// not built yet: slides from Now Playing back to the previous view.
void PM2Back() {}
