#include "KsZebEditGuideSetting.h"

#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDebug>
#include <QSettings>
#include <QVariant>

bool ksStoreEditGuideSeen()
{
    QSettings file(TavoPaths::settingsFile(), QSettings::IniFormat);
    // The recorder writes this file in GBK; the same codec keeps its other keys intact.
    file.setIniCodec("GBK");
    file.beginGroup(QStringLiteral("Setting"));
    // The file holds text; the property is a boolean.
    file.setValue(QStringLiteral("EditGuideVisible"), QStringLiteral("false"));
    file.endGroup();
    file.sync();
    qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", false);
    if (file.status() != QSettings::NoError) {
        qWarning() << "ksStoreEditGuideSeen"
                   << "cannot write" << file.fileName();
        return false;
    }
    return true;
}
