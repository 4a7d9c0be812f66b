#pragma once

// Outcome of a video device operation. Busy is kept apart because the caller may retry.
enum class VideoResult {
    Ok,
    Busy,
    NotFound,
    Unsupported,
    Failed,
};
