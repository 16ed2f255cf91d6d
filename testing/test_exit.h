#pragma once

namespace pavexa::test {

// Ends the test program with `code` once its tests are done, its output written and its folders
// removed. On Windows the process ends without unloading its libraries: under Wine the GNU C++
// runtime's unloading waits forever for a worker thread of the pool that ExitProcess already
// stopped, so a program that used a worker never ended.
[[noreturn]] void endTestProgram(int code);

}  // namespace pavexa::test
