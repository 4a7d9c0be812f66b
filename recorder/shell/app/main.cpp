/*
 * Entry point: passes the arguments to ksRecorderMain and returns its exit code.
 */
#include "KsRecorderApp.h"

int main(int argc, char **argv)
{
    return ksRecorderMain(argc, argv);
}
