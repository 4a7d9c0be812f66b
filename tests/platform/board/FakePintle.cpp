// A board library for tests: answers 0 ("a board") only when called the way the recorder must
// call it, with zeroed outputs and no flags.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

#if defined(FAKE_PINTLE_NOEXPORT)
FAKE_EXPORT int PINTLE_SomethingElse()
{
    return 0;
}
#else
FAKE_EXPORT int PINTLE_GetBoardInfo(void **output, int *length, int flags)
{
#if defined(FAKE_PINTLE_BOARD)
    if (output && !*output && length && *length == 0 && flags == 0)
        return 0;
    return 7;
#else
    (void)output, (void)length, (void)flags;
    return 1;
#endif
}
#endif
