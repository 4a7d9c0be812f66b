/*
 * Runs the sharing service under a Qt core application and returns its exit code.
 */
#include "UsbSharedService.h"

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    UsbSharedService service;
    return service.runMain();
}
