// The update service and nginx in the benchmark: programs that only sleep until ended.
#include <unistd.h>

int main()
{
    for (;;)
        pause();
}
