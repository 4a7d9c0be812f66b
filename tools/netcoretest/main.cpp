// NetcoreTest: drives the network centre and its plug-ins from outside, as the cloud panel does:
// opens the login window through the login manager and queues the sample picture's upload.
// Test data: "netcoretest.ini" beside the program (KsNetcoreTestData.h).

#include "ApplicationCrashHandler.h"
#include "KsNetcoreConfig.h"
#include "fileUploadTest.h"
#include "logintest.h"

#include <QApplication>

#include <memory>

int main(int argc, char **argv)
{
    installApplicationCrashHandler();
    QApplication app(argc, argv);

    // The tests live as long as the event loop runs.
    auto login = std::make_unique<logintest>(nullptr);
    login->userLogin();
    auto config = std::make_unique<KsNetcoreConfig>(nullptr);
    IKsNetWorkManager *manager = config->getNetWorkManager();
    auto upload = std::make_unique<fileUploadTest>(manager, nullptr);
    upload->uploadSampleFile();
    return app.exec();
}
