#pragma once
// The busy pointer over the program's windows while a command works on the
// workbook; message and input boxes shown meanwhile get the normal pointer
// back, since they wait for the teacher.

namespace quorvane::platform {

class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

// While one lives, the pointer is the normal one even inside a BusyCursor.
class NormalCursor {
public:
    NormalCursor();
    ~NormalCursor();
    NormalCursor(const NormalCursor &) = delete;
    NormalCursor &operator=(const NormalCursor &) = delete;

private:
    bool pushed_ = false;
};

bool busy();

}  // namespace quorvane::platform
