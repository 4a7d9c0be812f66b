// NetcoreTest: drives the network centre and its plug-ins from outside, as the cloud panel does:
// opens the login window through the login manager and queues the sample picture's upload.
// "--chart [scroll position]" also opens the big answer-statistics window.
// Test data: "netcoretest.ini" beside the program (KsNetcoreTestData.h).

#include "ApplicationCrashHandler.h"
#include "KsChartTest.h"
#include "KsNetcoreConfig.h"
#include "SystemSettingsPath.h"
#include "fileUploadTest.h"
#include "logintest.h"

#include <QApplication>
#include <QDebug>

#include <memory>

namespace {

// The chart trial's look: the product colours at scale 1.
std::unique_ptr<KsChartTest> openChartWindow(const QStringList &arguments)
{
    const int at = arguments.indexOf(QStringLiteral("--chart"));
    if (at < 0)
        return nullptr;
    bool isNumber = false;
    const QString pos = at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    pos.toInt(&isNumber);
    auto charts = std::make_unique<KsChartTest>(QVariantMap { { "color", "#00B266" }, { "hoverColor", "#009F5B" },
        { "pressColor", "#009F5B" }, { "disableColor", "#99E0C1" }, { "scalefactor", "1" } });
    charts->sltGotoQuestionStatisticBigWindow(isNumber ? pos : QStringLiteral("0"));
    qDebug() << "NetcoreTest: chart window open";
    return charts;
}

} // namespace

int main(int argc, char **argv)
{
    installApplicationCrashHandler();
    // The machine-wide settings (the cloud signing keys among them) from where the recorder and
    // the updater read them, before any settings object is opened.
    applySystemSettingsPath();
    QApplication app(argc, argv);

    // The tests live as long as the event loop runs.
    auto login = std::make_unique<logintest>(nullptr);
    login->userLogin();
    auto config = std::make_unique<KsNetcoreConfig>(nullptr);
    IKsNetWorkManager *manager = config->getNetWorkManager();
    auto upload = std::make_unique<fileUploadTest>(manager, nullptr);
    upload->uploadSampleFile();
    const std::unique_ptr<KsChartTest> charts = openChartWindow(QApplication::arguments());
    return app.exec();
}
