// loginhub_plugin_bench: the login plug-in as its host loads it, offscreen.
//   1. getLoginWindow with every page switched on, until the window is shown (median of 20),
//      against a plain QDialog of the same size holding the same number of empty pages.
//   2. 100 open-and-close cycles: growth of resident memory, and the top-level widgets and the
//      plug-in object's children before and after (both must come back to their count).

#include "BenchSupport.h"
#include "IKsLoginhub.h"
#include "RecordingLoginStore.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPluginLoader>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kRuns = 20;
const int kCycles = 100;
const int kStackPages = 9;

// Runs `work` `kRuns` times and returns the element at index `size/2` of the sorted times. With 20
// runs that is the 11th smallest time.
double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Switches on every optional page and login mode the plug-in accepts, so each open builds the
// fullest window.
QMap<QString, QVariant> everyPage()
{
    return { { "scalefactor", 1.0 }, { "appname", "TavoZeb" }, { "supportShake", true },
        { "inputMoreInfoAfterLogin", true }, { "showUpanAutoLogin", true }, { "showOrganizationLogin", true } };
}

// `processEvents` alone does not run deferred deletions. The explicit `DeferredDelete` pass
// destroys whatever the close scheduled with `deleteLater`, so the widget and child counts taken
// afterwards see it gone.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int topLevelCount()
{
    return QApplication::topLevelWidgets().size();
}

} // namespace

int main(int argc, char **argv)
{
    // The platform must be set before `QApplication` is constructed. This bench overwrites any
    // value already set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QPluginLoader loader(QStringLiteral(TAVO_LOGINHUB_PLUGIN));
    auto *hub = qobject_cast<IKsLoginhub *>(loader.instance());
    if (!hub) {
        std::fprintf(stderr, "cannot load the login plug-in: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    RecordingLoginStore store;

    std::vector<double> opens;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        // The timed span ends after one event pass, so showing the window is included. Closing and
        // settling happen outside the timer.
        hub->getLoginWindow(everyPage(), {}, nullptr, &store);
        QCoreApplication::processEvents();
        opens.push_back(timer.nsecsElapsed() / 1e6);
        hub->closeLoginWindow();
        settle();
    }
    std::sort(opens.begin(), opens.end());
    const double openMs = opens[opens.size() / 2];
    // The reference dialog lives only inside the lambda, so each run builds, shows and destroys a
    // fresh one.
    const double referenceMs = medianMs([] {
        QDialog dialog;
        dialog.setFixedSize(810, 554);
        auto *layout = new QVBoxLayout(&dialog);
        for (int i = 0; i < kStackPages; ++i)
            layout->addWidget(new QWidget(&dialog));
        dialog.show();
        QCoreApplication::processEvents();
    });
    std::printf("open with every page: %.2f ms (target < 300 ms); plain dialog: %.2f ms; ratio %.1f\n", openMs,
        referenceMs, referenceMs > 0 ? openMs / referenceMs : 0.0);

    // Settling first keeps the last timed window's leftovers out of the "before" counts.
    settle();
    const int widgetsBefore = topLevelCount();
    const int childrenBefore = hub->getObject()->children().size();
    const long rssBefore = BenchSupport::residentKb();
    for (int i = 0; i < kCycles; ++i) {
        hub->getLoginWindow(everyPage(), {}, nullptr, &store);
        QCoreApplication::processEvents();
        hub->closeLoginWindow();
        settle();
    }
    const long rssAfter = BenchSupport::residentKb();
    std::printf("%d open-and-close cycles: resident %ld -> %ld KiB, growth %ld KiB (target < 2048); top-level widgets "
                "%d -> %d; "
                "plug-in children %d -> %d\n",
        kCycles, rssBefore, rssAfter, rssAfter - rssBefore, widgetsBefore, topLevelCount(), childrenBefore,
        hub->getObject()->children().size());
    // The leak figures are only printed; the exit code is 0 whatever they show.
    return 0;
}
