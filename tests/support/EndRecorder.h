#pragma once
// session::endProgram, counted instead of leaving the event loop, so a test
// can see that a command ended the program and still look afterwards.

#include "Session.h"

#include <functional>

namespace quorvane::test {

class EndRecorder {
public:
    EndRecorder() : saved_(session::endProgram) { session::endProgram = [this] { ++calls; }; }
    ~EndRecorder() { session::endProgram = saved_; }
    EndRecorder(const EndRecorder &) = delete;
    EndRecorder &operator=(const EndRecorder &) = delete;
    int calls = 0;

private:
    std::function<void()> saved_;
};

}  // namespace quorvane::test
