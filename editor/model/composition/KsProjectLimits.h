#pragma once

class QJsonObject;
class QString;

// Bounds a project file must keep before its "nleproj" node is read into the model. A project
// file is outside input (command line, history, downloads): its numbers size allocations and
// become 64-bit integers, so values the editor never writes are refused, not converted.
namespace KsProjectLimits {

// Largest time, in microseconds, that a double holds exactly (2^53).
constexpr double kMaxTimeUs = 9007199254740992.0;
constexpr int kMinFontSize = 1;
constexpr int kMaxFontSize = 1000;

// True when every clip and transition time is finite in 0..kMaxTimeUs and the title's font
// size (when the node has a title) is a whole number in kMinFontSize..kMaxFontSize. Otherwise
// false, with the first offending value described in why.
bool nodeInLimits(const QJsonObject &project, QString *why);

} // namespace KsProjectLimits
