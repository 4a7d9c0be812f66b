/*
 * The three transition preview movies, in the order they load.
 */
#include "KsEffectMovieTable.h"

const std::array<KsEffectMovieEntry, 3> effectMovieTable { {
    { 1, "resource/alpha_25.mov" },
    { 3, "resource/left_to_right_25.mov" },
    { 2, "resource/right_to_left_25.mov" },
} };
