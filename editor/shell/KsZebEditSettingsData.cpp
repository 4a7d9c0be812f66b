/*
 * Holds the one settings store in a Q_GLOBAL_STATIC, built on the first getInstance() call and
 * destroyed at exit.
 */
#include "KsZebEditSettingsData.h"

#include <QDebug>

Q_GLOBAL_STATIC(KsZebEditSettingsData, editSettings)

KsZebEditSettingsData *KsZebEditSettingsData::getInstance()
{
    return editSettings();
}

KsZebEditSettingsData::KsZebEditSettingsData() = default;

KsZebEditSettingsData::~KsZebEditSettingsData()
{
    qDebug() << "KsZebEditSettingsData::~KsZebEditSettingsData";
}
