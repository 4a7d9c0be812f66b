#pragma once

#include <functional>
#include <list>

class IKsAudioDeviceMgr;
class IKsClound;
class IKsModuleAudio;
class IKsModuleCamera;
class IKsModuleFileManager;
class IKsModuleLocalFile;
class IKsModulePhoto;
class IKsModulePoolMgr;
class KsTavoSettingsData;
struct KsAudioDeviceRecord;

// Where the commander gets its modules from. The recorder uses standard(); tests put
// recording fakes in some slots and keep the real modules in the others.
//
// Ownership follows each module's own interface: the video module is freed with destory(),
// the pool with uninit(), the photo module with destory() and delete, the local-file module
// with uninit() and delete, audio modules and the device watcher with delete. The file
// manager, the cloud panel and the settings belong to the process.
struct KsEngineModules
{
    std::function<IKsModuleCamera *()> createVideo;
    // mode 1: preview; 0: capture-data.
    std::function<IKsModuleAudio *(int mode)> createAudio;
    std::function<IKsAudioDeviceMgr *()> createDeviceWatcher;
    std::function<long(std::list<KsAudioDeviceRecord> &)> listDevices;
    std::function<IKsModulePoolMgr *()> createPool;
    std::function<IKsModuleLocalFile *()> createLocalFile;
    std::function<IKsModulePhoto *()> createPhoto;
    std::function<IKsModuleFileManager *()> fileManager;
    std::function<IKsClound *()> cloud;
    std::function<KsTavoSettingsData *()> settings;

    // The recorder's real modules and singletons.
    static KsEngineModules standard();
};
