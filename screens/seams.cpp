// Bodies of the screen operations that are not built yet (none now).
#include "screens/seams.h"
