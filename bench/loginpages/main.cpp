// loginpages_bench: the registration page (2) and the two password pages (3, 4), offscreen.
//   1. Construction plus initWidget at scale 1.25 of each page (median of 30; target < 40 ms),
//      against the same number of plain Qt fields, buttons and labels in one layout without
//      style sheets, built in the same run.
//   2. The requests a valid number typed key by key on page 2 sends to the in-process fake cloud
//      through the account operator: exactly 10 format checks (one per text the local test
//      rejects), and the time until the last answer is back.
//   3. One SMS count-down tick of page 2 (median per tick over 59-tick runs; target < 1 ms),
//      against QPushButton::setText with the same texts.

#include "FakeCloudServer.h"
#include "KsCloudKeys.h"
#include "KsCloudOperator.h"
#include "KsCodeCountdown.h"
#include "KsLineEdit.h"
#include "KsRegisterPage.h"
#include "KsRetrievePasswordPage.h"
#include "RetrievePasswordConfirmPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kRuns = 30;
const double kScale = 1.25;

double medianMs(const std::function<void()> &work, int runs = kRuns)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// With paint: also polished and painted once, as when the dialog first shows the page.
template <typename PageType> void buildPage(QWidget *dialog, bool paint = false)
{
    PageType page(kScale, dialog);
    page.setFixedSize(static_cast<int>(500 * kScale), static_cast<int>(472 * kScale));
    page.initWidget({ { "color", "#3cb371" }, { "hoverColor", "#2e9d5f" }, { "pressColor", "#24804c" },
        { "styleID", "1" }, { "language", "zh_CN" }, { "showRegisterAgreeMent", true } });
    if (paint)
        page.grab();
}

// The registration page's widgets as stock Qt widgets in one layout, no style sheets.
void buildPlainForm(QWidget *dialog, bool paint = false)
{
    QWidget form(dialog);
    auto *layout = new QVBoxLayout(&form);
    for (int i = 0; i < 4; ++i)
        layout->addWidget(new QLineEdit(&form));
    for (int i = 0; i < 5; ++i)
        layout->addWidget(new QPushButton(QStringLiteral("button"), &form));
    for (int i = 0; i < 5; ++i)
        layout->addWidget(new QLabel(QStringLiteral("label"), &form));
    if (paint)
        form.grab();
}

void reportBuilds(QWidget &dialog)
{
    // Fonts, style sheet parsing and pictures loaded once before timing.
    buildPage<KsRegisterPage>(&dialog);
    buildPage<KsRetrievePasswordPage>(&dialog);
    buildPage<RetrievePasswordConfirmPage>(&dialog);
    const double plain = medianMs([&] { buildPlainForm(&dialog); });
    const double plainPainted = medianMs([&] { buildPlainForm(&dialog, true); });
    struct Row
    {
        const char *name;
        double ms, paintedMs;
    };
    const Row rows[] = {
        { "page 2 (registration)", medianMs([&] { buildPage<KsRegisterPage>(&dialog); }),
            medianMs([&] { buildPage<KsRegisterPage>(&dialog, true); }) },
        { "page 3 (retrieval)", medianMs([&] { buildPage<KsRetrievePasswordPage>(&dialog); }),
            medianMs([&] { buildPage<KsRetrievePasswordPage>(&dialog, true); }) },
        { "page 4 (new password)", medianMs([&] { buildPage<RetrievePasswordConfirmPage>(&dialog); }),
            medianMs([&] { buildPage<RetrievePasswordConfirmPage>(&dialog, true); }) },
    };
    std::printf("build + initWidget at scale %.2f (median of %d); reference: plain form %.3f ms, painted %.3f ms\n",
        kScale, kRuns, plain, plainPainted);
    for (const Row &row : rows)
        std::printf("  %-24s %7.3f ms  (%5.1f x plain, target < 40 ms: %s); with first paint %7.3f ms (%5.1f x)\n",
            row.name, row.ms, row.ms / plain, row.ms < 40 ? "met" : "MISSED", row.paintedMs,
            row.paintedMs / plainPainted);
}

bool writeVersionIni(const QTemporaryDir &dir, const std::string &base)
{
    QFile ini(dir.filePath("version.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return false;
    ini.write(QString("[versionInformation]\ncloudHost=%1\n").arg(QString::fromStdString(base)).toUtf8());
    qApp->setProperty("workDir", dir.path());
    return true;
}

int reportTyping(QWidget &dialog)
{
    fakecloud::Keys keys;
    keys.sessionKeys["pcclient"] = KsCloudKeys::commonKey().toStdString();
    fakecloud::Options options;
    options.logRequests = false;
    fakecloud::FakeCloudServer server(keys, options);
    std::atomic<int> formatChecks { 0 };
    fakecloud::Route format;
    format.handler = [&formatChecks](const fakecloud::RecordedRequest &request) {
        ++formatChecks;
        fakecloud::Reply reply;
        reply.body = R"({"success":false,"message":"m","data":{"mobile":")" + request.field("mobile") + R"("}})";
        return reply;
    };
    server.setRoute("GET", "/api/userstep/checkmobileformat", format);
    QTemporaryDir dir;
    if (!server.start() || !dir.isValid() || !writeVersionIni(dir, server.baseUrl())) {
        std::fprintf(stderr, "loginpages_bench: the fake cloud did not start\n");
        return 1;
    }
    KsCloudOperator cloud;
    KsRegisterPage page(kScale, &dialog);
    page.initWidget({ { "language", "zh_CN" } });
    int answers = 0;
    QObject::connect(
        &page, &KsRegisterPage::sigCheckMobileFormatByApi, &cloud, &KsCloudOperator::checkMobileFormatByApi);
    QObject::connect(&cloud, &KsCloudOperator::sglCheckMobileFormatReturn, &page,
        [&](bool flag, const QString &mobile, const QString &message) {
            ++answers;
            page.slotCheckMobileFormatReturn(flag, mobile, message);
        });
    QElapsedTimer timer;
    timer.start();
    KsLineEdit *phone = nullptr;
    for (KsLineEdit *edit : page.findChildren<KsLineEdit *>()) {
        if (edit->accessibleName() == QLatin1String("phone"))
            phone = edit;
    }
    QTest::keyClicks(phone, QStringLiteral("13812345678"));
    const bool back = QTest::qWaitFor([&] { return answers >= 10; }, 10000);
    const double ms = timer.nsecsElapsed() / 1e6;
    QTest::qWait(300); // any further request would show by now
    std::printf("typing 13812345678 key by key on page 2: %d format checks at the fake cloud (expected 10: %s), "
                "%d answers, last back after %.1f ms\n",
        formatChecks.load(), formatChecks.load() == 10 ? "yes" : "NO", answers, back ? ms : -1.0);
    server.stop();
    return formatChecks.load() == 10 ? 0 : 1;
}

void reportTicks(QWidget &dialog)
{
    KsCodeCountdown::setTickIntervalMs(3600 * 1000);
    KsRegisterPage page(kScale, &dialog);
    page.initWidget({});
    dialog.show();
    page.show();
    QApplication::processEvents();
    auto *countdown = page.findChildren<KsCodeCountdown *>().value(0);
    std::vector<double> perTick;
    for (int run = 0; run < kRuns; ++run) {
        page.slotClickedSendCode();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < 59; ++i)
            emit countdown->timeout();
        perTick.push_back(timer.nsecsElapsed() / 1e6 / 59);
        emit countdown->timeout(); // the 60th: back to idle
    }
    std::sort(perTick.begin(), perTick.end());
    QPushButton button;
    const double setText = medianMs([&] {
        for (int i = 59; i >= 1; --i)
            button.setText(QStringLiteral("剩余%1秒").arg(i));
    }) / 59;
    const double tick = perTick[perTick.size() / 2];
    std::printf("count-down tick on page 2: %.4f ms per tick (target < 1 ms: %s), reference QPushButton::setText "
                "%.4f ms\n",
        tick, tick < 1 ? "met" : "MISSED", setText);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget dialog;
    dialog.resize(static_cast<int>(700 * kScale), static_cast<int>(472 * kScale));
    reportBuilds(dialog);
    const int typing = reportTyping(dialog);
    reportTicks(dialog);
    return typing;
}
