// loginpages_profile_bench: filling the profile page's school list, offscreen.
//   1. sltFindSchoolInfo with 40 rows, the page's own search size (median of 20; target < 15 ms).
//   2. sltFindSchoolInfo with 10,000 rows, the size of the profile widget's empty-text search
//      (median of 3; target < 1.5 s and < 150 MB resident growth).
//   Reference, in the same run: a QListWidget filled with 10,000 plain text items.

#include "KsRegisterMoreInfoPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QObject>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Calls work and then one event pass inside the timed span, so posted work it leaves behind is
// counted too. Returns the upper middle of the sorted times (index 10 of 20, index 1 of 3); runs
// must be at least 1.
double medianMs(const std::function<void()> &work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        QCoreApplication::processEvents();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Takes the second field of /proc/self/statm, the resident size in pages, times the page size, in
// MiB. When the file cannot be opened it returns 0, so the growth then prints as 0.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
}

// Builds count - 1 numbered schools and then one entry with the translated ID_NO_SCHOOL and id
// "-1", so schools(40) holds 39 + 1 rows; a count of 1 or less gives only that last entry.
QVariantList schools(int count)
{
    QVariantList list;
    for (int i = 0; i < count - 1; ++i) {
        list.append(QVariantMap { { "s_name", QStringLiteral("School number %1 of the district").arg(i) },
            { "school_id", QString::number(100000 + i) } });
    }
    list.append(QVariantMap { { "s_name", QObject::tr("ID_NO_SCHOOL") }, { "school_id", "-1" } });
    return list;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QWidget dialog;
    dialog.resize(700, 512);
    KsRegisterMoreInfoPage page(1.0, &dialog);
    page.setFixedSize(500, 512);
    page.initWidget(
        { { "color", "#3cb371" }, { "hoverColor", "#2e9d5f" }, { "pressColor", "#24804c" }, { "uid", "u1" } });
    dialog.show();

    const QVariantList small = schools(40);
    const QVariantList large = schools(10000);
    const double smallMs = medianMs([&] { page.sltFindSchoolInfo(small); }, 20);
    // An empty fill and an event pass come before the baseline reading, so it is taken after the
    // page has handled a call with no rows, not straight after the last 40-row fill.
    page.sltFindSchoolInfo({});
    QCoreApplication::processEvents();
    const double before = residentMb();
    const double largeMs = medianMs([&] { page.sltFindSchoolInfo(large); }, 3);
    // The growth spans all three 10,000-row fills, not one.
    const double growth = residentMb() - before;

    // Each run builds, shows and destroys its own list from the same 10,000 names, so nothing
    // carries over between runs.
    const double referenceMs = medianMs(
        [&] {
            QListWidget list;
            for (const QVariant &school : large)
                list.addItem(school.toMap().value(QStringLiteral("s_name")).toString());
            list.show();
        },
        3);

    std::printf("school list, 40 rows:       %8.2f ms (target < 15 ms)\n", smallMs);
    std::printf("school list, 10,000 rows:   %8.2f ms (target < 1500 ms), resident growth %.1f MB (target < 150 MB)\n",
        largeMs, growth);
    // The ratio prints as 0 when the reference measured 0 ms.
    std::printf("QListWidget, 10,000 texts:  %8.2f ms; ours over it: %.1fx\n", referenceMs,
        referenceMs > 0 ? largeMs / referenceMs : 0.0);
    return 0;
}
