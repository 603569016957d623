// The commands of tarvo-device, the simulated phone's control panel. Each takes the words after the
// command name and returns the process exit code; they print their results on stdout and their errors
// on stderr.
#pragma once

int RunRegCommand(int argc, char** argv);         // reg get|set|list|delete ...
int RunWindowsCommand(int argc, char** argv);     // windows
int RunPostCommand(int argc, char** argv);        // post [--wait] WINDOW MESSAGE [WPARAM [LPARAM]]
int RunInfoCommand(int argc, char** argv);        // info
int RunScreenshotCommand(int argc, char** argv);  // screenshot FILE.png
int RunPenCommand(int argc, char** argv);         // pen down|move|up X Y
int RunTapCommand(int argc, char** argv);         // tap X Y
int RunDragCommand(int argc, char** argv);        // drag X1 Y1 X2 Y2 MS
int RunKeyCommand(int argc, char** argv);         // key NAME [down|up|hold MS]
int RunRotateCommand(int argc, char** argv);      // rotate DEG
int RunPhoneCommand(int argc, char** argv);       // phone VALUE SETTING
int RunCallCommand(int argc, char** argv);        // call incoming|outgoing|data|answer|hangup
int RunGSensorCommand(int argc, char** argv);     // gsensor CODE|off
int RunShakeCommand(int argc, char** argv);       // shake [READINGS]
int RunLightCommand(int argc, char** argv);       // light LEVEL
int RunTiltCommand(int argc, char** argv);        // tilt A B
int RunButtonCommand(int argc, char** argv);      // button play|next|prev|ff|rew|vol+|vol-|stop
int RunPowerCommand(int argc, char** argv);
int RunStartCommand(int argc, char** argv);    // start STAND-IN
int RunInstallCommand(int argc, char** argv);  // install audiomanager|audiomanager_eng|wmplayer
int RunStandInCommand(int argc, char** argv);  // standin STAND-IN
// Runs the stand-in of an installed program when tarvo-device was started as one ("\windows\NAME.exe");
// -1 when the path names no installed program.
int RunAsInstalledProgram(const char* program_path);  // power screen on|off|unattended|state|ac|status
