#pragma once

#include "LdMixAPI.h"

#include <functional>

namespace KsAudioModule {

// The mixer's callbacks: each encoded packet goes to the bound function.
class PrepostNotifyImpl : public LdAudio::PrepostAPI::IPrepostNotify
{
public:
    std::function<void(const unsigned char *data, int bytes, int64_t pts)> encoded;
    LdAudio::PrepostAPI::AudioFormatRecord output {};

    ~PrepostNotifyImpl() override;
    void onStart() override { }
    void onEncodedData(const unsigned char *data, int bytes, int64_t pts) override;
    void onStop() override { }
};

} // namespace KsAudioModule
