#include "KsEditorResources.h"

#include "KsMaterialsImages.h"
#include "KsWidgetHelpers.h"
#include "KsZebEditTranslations.h"
#include "KsZebTimelineResources.h"

#include <QCoreApplication>
#include <QDebug>
#include <QTranslator>

#include <mutex>

static void initWindowResource()
{
    Q_INIT_RESOURCE(editor_window);
}

void initEditorResources()
{
    static std::once_flag once;
    std::call_once(once, [] {
        initEditorTranslations();
        initTimelineResources();
        initMaterialsImages();
        initWindowResource();
        // The shared widgets' pictures, the small windows' close button among them.
        KsWidgetHelpers::initResources();
        if (!qApp)
            return;
        // Owned by the application object, which outlives every editor window.
        auto *translator = new QTranslator(qApp);
        if (translator->load(QStringLiteral(":/TavoZebEdit_zh_CN.qm")))
            QCoreApplication::installTranslator(translator);
        else
            qWarning() << "initEditorResources: no :/TavoZebEdit_zh_CN.qm; keys stay visible";
    });
}
