// The commands of tarvo-device, the simulated phone's control panel. Each takes the words after the
// command name and returns the process exit code; they print their results on stdout and their errors
// on stderr.
#pragma once

int RunRegCommand(int argc, char** argv);      // reg get|set|list|delete ...
int RunWindowsCommand(int argc, char** argv);  // windows
int RunPostCommand(int argc, char** argv);     // post WINDOW MESSAGE [WPARAM [LPARAM]]
