#pragma once

// Runs a call that must come back at once, such as a read of a named pipe that
// must not wait for a writer. If it has not come back within the bound, the
// pipe's far end is opened and closed so that it does, and *returned says it
// waited: the test fails instead of hanging.
//
//   bool returned = false;
//   const bool read = CallWithinBound<bool>([&] { return Load(path); }, path,
//   &returned); EXPECT_TRUE(returned);

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

template <typename Result>
Result CallWithinBound(const std::function<Result()>& call, const std::string& pipe,
                       bool* returned) {
    std::packaged_task<Result()> task(call);
    std::future<Result> result = task.get_future();
    std::thread worker(std::move(task));
    *returned = result.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    while (!*returned &&
           result.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
        // Both ends at once never wait; closing them leaves the caller at the
        // pipe's end.
        const int both = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
        if (both >= 0) {
            ::close(both);
        }
    }
    worker.join();
    return result.get();
}
