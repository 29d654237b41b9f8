#pragma once

// Counts every heap allocation the process makes while counting is on: each
// global operator new (replaced in allocation_counter.cpp) and each of SDL's
// own mallocs. Linked only into programs that want the global one replaced.
namespace allocation_counter {

// Whether SDL's allocations go through the counter (SDL must not have
// allocated before it was set up).
bool sdlCounted();
// Sets the count to zero and starts counting.
void start();
// Stops counting; the allocations made since start().
long stop();

}  // namespace allocation_counter
