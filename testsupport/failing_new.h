// Makes an allocation fail on purpose, to test what code does when memory
// runs out. A test program that links tev_failing_new gets a global
// operator new that throws std::bad_alloc for the chosen allocation of the
// calling thread; every other allocation goes to malloc as usual.
#pragma once

namespace Tev::Testing {

// While alive, the allocation `skip` allocations from now (0: the very next)
// on this thread throws std::bad_alloc; later ones succeed again.
class FailAllocation {
public:
    explicit FailAllocation(long skip = 0);
    ~FailAllocation();
    FailAllocation(const FailAllocation&) = delete;
    FailAllocation& operator=(const FailAllocation&) = delete;

    // Whether the chosen allocation has been refused.
    bool happened() const;
};

} // namespace Tev::Testing
