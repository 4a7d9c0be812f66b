/*
 * Video render on the display layer. The protected destructor means it is destroyed only through
 * release, as create's deleter does. Copying is forbidden because each object holds one device
 * handle.
 */
#pragma once

#include "IKsVideoRender.h"

#include <cstdint>
#include <vector>

class KsVideoRender : public IKsVideoRender
{
public:
    KsVideoRender() = default;
    KsVideoRender(const KsVideoRender &) = delete;
    KsVideoRender &operator=(const KsVideoRender &) = delete;

    int initDispWnd(void *window) override;
    void render(IKsVideoFrame *frame) override;
    void destroyDevice() override;
    void release() override;
    void repaint() override;

protected:
    ~KsVideoRender() override;

private:
    void *m_window = nullptr;
    // Null until initDispWnd creates a device, and again after destroyDevice.
    void *m_device = nullptr;
    std::vector<uint8_t> m_packed; // RGB32 rows repacked without padding
};
