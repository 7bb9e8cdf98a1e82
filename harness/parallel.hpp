// Work done several items at a time, each on a thread of its own.
#pragma once

#include <cstddef>
#include <functional>

// Calls work(i) for every i below count, at most at_once calls at a time,
// and returns when all are done. An exception thrown by a call is thrown
// again here, once every call has ended.
void for_each_at_once(std::size_t count, std::size_t at_once,
                      const std::function<void(std::size_t)>& work);

// How many cores this process may run on: those of its affinity mask
// (taskset, a container's set of processors), at least one.
// std::thread::hardware_concurrency counts every core of the machine.
std::size_t usable_cores();
