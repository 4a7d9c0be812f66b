/*
 * Writes the guide-seen flag into settings.ini and mirrors it in an application property.
 */
#include "KsRectGuideSetting.h"

#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QVariant>

bool ksStoreRectGuideSeen()
{
    QSettings file(TavoPaths::settingsFile(), QSettings::IniFormat);
    // The ini file is read and written as GBK text.
    file.setIniCodec("GBK");
    file.beginGroup(QStringLiteral("Setting"));
    // The file holds text; the property is a boolean.
    file.setValue(QStringLiteral("RectGuideVisible"), QStringLiteral("false"));
    file.endGroup();
    // sync forces the write now, so status() reflects a failed write.
    file.sync();
    qApp->setProperty("ID_RECT_GUIDE_VISIBLE", false);
    if (file.status() != QSettings::NoError) {
        qWarning() << "ksStoreRectGuideSeen"
                   << "cannot write" << file.fileName();
        return false;
    }
    return true;
}
