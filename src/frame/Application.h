#pragma once
// Start-up of the whole program; returns the exit code.
int RunApplication(int argc, char** argv);
