/*
 * Hands out the single state object, created on first use.
 */
#include "KsFileDialogState.h"

KsFileDialogState &KsFileDialogState::instance()
{
    static KsFileDialogState state;
    return state;
}
