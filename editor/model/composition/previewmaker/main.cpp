// Build-time maker of the transition preview movies:
//   tavo_transition_previews <ffmpeg program> <program folder>
#include "TransitionPreviewWriter.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: %s <ffmpeg> <program folder>\n", argv[0]);
        return 2;
    }
    TransitionPreviewWriter writer(args.at(1), args.at(2));
    if (writer.writeAll())
        return 0;
    std::fprintf(stderr, "%s\n", qPrintable(writer.error()));
    return 1;
}
