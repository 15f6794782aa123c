#pragma once

// Tells the user that Zuvo already runs but did not take this launch in time, so this
// launch ends rather than open the same store a second time. Waits until it is closed.
void showRunningInstanceNotAnswering();
