/*
 * Gives KSIPC_EXPORT default symbol visibility only while building with KSIPC_BUILD defined.
 */
#pragma once

#if defined(KSIPC_BUILD)
#define KSIPC_EXPORT __attribute__((visibility("default")))
#else
#define KSIPC_EXPORT
#endif
