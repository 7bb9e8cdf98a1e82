/*
 * Spreads numbered pieces of work over a few threads and tells how many cores there are to run
 * them on. The threads share one counter and draw the next number from it whenever they are free,
 * so a slow piece holds up only its own thread. The first exception is kept aside until the
 * threads have been joined.
 */
#include "parallel.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include <sched.h>

// work is called from several threads at once through the same reference, so whatever the calls
// share needs its own lock.
void for_each_at_once(std::size_t count, std::size_t at_once,
                      const std::function<void(std::size_t)>& work)
{
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    auto worker = [&] {
        // next++ is atomic, so no two threads get the same i. Each thread stops on its first
        // number not below count, so next ends above count.
        for (std::size_t i = next++; i < count; i = next++) {
            try {
                work(i);
            } catch (...) {
                // Only the first exception is kept, later ones are dropped, and the loop goes on
                // with the remaining items.
                std::lock_guard<std::mutex> lock(failure_lock);
                if (!failure)
                    failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    // No more threads than items: count 3 and at_once 8 start 3, count 0 starts none, and at_once
    // 0 is taken as 1.
    for (std::size_t t = 0; t < std::min(count, std::max<std::size_t>(at_once, 1)); t++)
        threads.emplace_back(worker);
    // The workers use next, failure and the lock by reference, so they must end before this
    // function does. After the joins, failure can be read without the lock.
    for (std::thread& thread : threads)
        thread.join();
    if (failure)
        std::rethrow_exception(failure);
}

std::size_t usable_cores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<std::size_t>(CPU_COUNT(&set));
    // Reached when the mask cannot be read. hardware_concurrency may return 0 for unknown, hence
    // the floor of 1.
    return std::max(1U, std::thread::hardware_concurrency());
}
