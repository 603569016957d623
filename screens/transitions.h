// Screen transitions: slides, scrolls and flips between views.
#pragma once

// Leaves Now Playing to the previous view.
void PM2Back();
