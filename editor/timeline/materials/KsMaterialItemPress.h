#pragma once

// What the video and effect tiles of the materials panel share when they tell a click, a
// double click and a drag apart.
namespace KsMaterialItemPress {

// A release starts this wait; a second click inside it is a double click, not a preview.
constexpr int kClickWaitMs = 150;
// Pointer travel (Manhattan) below which a press stays a click.
constexpr int kDragThreshold = 10;

// Queues the click id for the cloud's usage counts; nothing when no cloud is loaded.
void usage(const char *name);

} // namespace KsMaterialItemPress
