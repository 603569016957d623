// Player-core operations that wait for the list view: their bodies do nothing yet (see seams.cpp).
#pragma once

// Fills the On-The-Go list view from "tarvo.m3u" at start.
void LoadOnTheGoList();
// Writes "tarvo.m3u" from the On-The-Go list view at shutdown (or deletes it when the list is empty).
void SaveOnTheGoList();
