#include <cstdio>

int main()
{
    std::puts("timberloop: nothing to run yet");
    return 2;
}
