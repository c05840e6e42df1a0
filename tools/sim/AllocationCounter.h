#pragma once

// Counts the program's allocations (operator new) while counting is on. The driver turns it
// on around the ticks of a match that has prepared everything, where the game allocates
// nothing.
class AllocationCounter {
public:
    static void SetCounting(bool on);
    static long Count();
};
