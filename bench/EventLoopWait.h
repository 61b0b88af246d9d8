#pragma once

#include <functional>

// Runs the event loop until done() holds or ms have passed; whether it holds. Unlike
// QTest::qWaitFor, which sleeps between rounds of events, the loop never stands idle
// while sockets are ready, so the figures measure the program and not the waiting.
bool runUntil(const std::function<bool()> &done, int ms);
