#pragma once

// The recorder program from its first line to its exit code: single instance, start-up
// settings, the controller, the updater start and the event loop.
int ksRecorderMain(int argc, char **argv);
