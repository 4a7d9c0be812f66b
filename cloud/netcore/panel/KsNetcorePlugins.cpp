/*
 * Locates network-centre plug-ins as Qt plugins in one folder and loads them. A file whose
 * metadata IID differs from the one asked for is refused before it is instantiated.
 */
#include "KsNetcorePlugins.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QJsonObject>
#include <QPluginLoader>

QString KsNetcorePlugins::folder()
{
    const QCoreApplication *app = QCoreApplication::instance();
    // With no QCoreApplication the property cannot be read, so the program folder is used.
    const QString workDir = app ? app->property("workDir").toString() : QString();
    return workDir.isEmpty() ? QCoreApplication::applicationDirPath() : workDir;
}

QObject *KsNetcorePlugins::load(const QString &name, const QString &iid)
{
    const QString path = folder() + QStringLiteral("/lib%1.so").arg(name);
    if (!QFileInfo::exists(path)) {
        qDebug() << "KsNetcorePlugins::load" << path << "absent";
        return nullptr;
    }
    QPluginLoader loader(path);
    // The metadata is read before instance() is called, so a plug-in with the wrong IID is never
    // instantiated.
    if (loader.metaData().value(QStringLiteral("IID")).toString() != iid) {
        qWarning() << "KsNetcorePlugins::load" << path << "is no" << iid;
        return nullptr;
    }
    QObject *root = loader.instance();
    if (!root)
        qWarning() << "KsNetcorePlugins::load" << path << loader.errorString();
    return root;
}
