/*
 * Fills every slot of the module table with the recorder's real factories and singleton getters.
 * Each is wrapped in a lambda, so nothing is created or fetched until the commander calls the
 * slot. The audio factory passes its mode through, and the device lister fills the caller's list
 * and returns its answer.
 */
#include "KsEngineModules.h"

#include "IKsAudioDeviceMgr.h"
#include "IKsClound.h"
#include "IKsModuleAudio.h"
#include "IKsModuleCamera.h"
#include "IKsModuleFileManager.h"
#include "IKsModuleLocalFile.h"
#include "IKsModulePhoto.h"
#include "IKsModulePoolMgr.h"
#include "KsAudioDeviceRecord.h"
#include "KsModulePhoto.h"
#include "KsTavoSettingsData.h"

KsEngineModules KsEngineModules::standard()
{
    KsEngineModules m;
    m.createVideo = [] { return createKsModuleCamera(); };
    m.createAudio = [](int mode) { return createAudioModule(mode); };
    m.createDeviceWatcher = [] { return createAudioDeviceMgr(); };
    m.listDevices = [](std::list<KsAudioDeviceRecord> &out) { return listAudioDevices(out); };
    m.createPool = [] { return createKsModulePoolMgr(); };
    m.createLocalFile = [] { return createKsModuleLocalFile(); };
    m.createPhoto = [] { return createKsModulePhoto(); };
    m.fileManager = [] { return IKsModuleFileManager::getInstance(); };
    m.cloud = [] { return IKsClound::getInstance(); };
    m.settings = [] { return KsTavoSettingsData::instance(); };
    return m;
}
