// A stand-in for the update service and nginx: it only sleeps until it is ended.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
