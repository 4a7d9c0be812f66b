// Build-time maker of pictures and documents:
//   tavo_resourceforge icons <theme dir> <own symbol dir> <out dir> <out .qrc> <manifest>
//   tavo_resourceforge pdf <html file> <out .pdf>
#include "AgreementWriter.h"
#include "IconForge.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    // No display at build time; fonts still come from fontconfig.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 7 && args.at(1) == QLatin1String("icons")) {
        IconForge forge(args.at(2), args.at(3), args.at(4));
        if (forge.run(args.at(6), args.at(5)))
            return 0;
        std::fprintf(stderr, "%s: %s\n", qPrintable(args.at(6)), qPrintable(forge.error()));
        return 1;
    }
    if (args.size() == 4 && args.at(1) == QLatin1String("pdf")) {
        AgreementWriter writer;
        if (writer.write(args.at(2), args.at(3)))
            return 0;
        std::fprintf(stderr, "%s\n", qPrintable(writer.error()));
        return 1;
    }
    std::fprintf(stderr, "usage: %s icons <theme> <symbols> <out dir> <qrc> <manifest> | pdf <html> <pdf>\n", argv[0]);
    return 2;
}
