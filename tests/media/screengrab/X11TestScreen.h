#pragma once

// Small Xlib clients for the screen tests: a window of colour blocks at a known place, a
// window that repaints itself continuously, and the pointer moved and clicked with XTest.

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

typedef struct _XDisplay Display;

struct ColourBlock
{
    int x, y, width, height; // inside the window
    uint32_t rgb; // 0xRRGGBB
};

class TestWindow
{
public:
    // cursorRgb != 0 gives the window a 16 x 16 solid cursor of that colour, hot spot at its top-left.
    TestWindow(int x, int y, int width, int height, std::vector<ColourBlock> blocks, uint32_t cursorRgb = 0);
    ~TestWindow();
    TestWindow(const TestWindow &) = delete;
    TestWindow &operator=(const TestWindow &) = delete;

    bool isOpen() const { return m_display != nullptr; }
    // Waits until the screen shows the first block's colour at its centre (the compositor
    // paints a little after the map). False when it never does.
    bool waitShown();
    void paint();
    // The first block's colour from the next paint on.
    void setFirstColour(uint32_t rgb) { m_blocks.front().rgb = rgb; }

private:
    Display *m_display = nullptr;
    unsigned long m_window = 0;
    unsigned long m_cursor = 0;
    int m_x, m_y, m_width, m_height;
    std::vector<ColourBlock> m_blocks;
};

// Repaints a window with alternating colours on its own thread until destroyed.
class AnimatedWindow
{
public:
    AnimatedWindow(int x, int y, int width, int height);
    ~AnimatedWindow();
    bool isOpen() const { return m_display != nullptr; }

private:
    void run();
    Display *m_display = nullptr;
    unsigned long m_window = 0;
    int m_width, m_height;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};

// The screen's pixel (0xRRGGBB) as the server holds it.
uint32_t screenPixel(int x, int y);
// Moves the pointer with XTest and waits until the server reports it there.
bool movePointer(int x, int y);
// Presses and releases a button at once (a click far shorter than a frame).
void clickButton(int button);
bool haveDisplay();
