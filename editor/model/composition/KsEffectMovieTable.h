#pragma once

#include <array>

// One transition preview movie: the transition type and its 8-bit path relative to the
// program folder.
struct KsEffectMovieEntry
{
    int type;
    const char *path;
};

// The preview movies in loading order; fixed when the library is loaded.
extern const std::array<KsEffectMovieEntry, 3> effectMovieTable;
