#pragma once

#include <QtGlobal>

// Calls queued on the main thread hold what their functions captured: a completion holds its
// module, a module kept until the next turn holds itself. Calls still waiting when the event
// loop ends never run. Those queued on an object that goes before the application object go
// with that object, but those queued on the application object itself (completions) or on the
// main thread's own object (a call queued with no receiver) are deleted only as the
// application object goes, while Qt holds its list of posted events. A captured module whose
// destructor posts anything (an operation queue letting go of its scheduling object does) then
// waits on that list for ever: the program hangs as it ends. So the program lets go of them
// itself, on the main thread.
//
// Made right after the application object, one of these goes right before it, after
// everything else, and drops what the program's own end queued (the cancelled answers of
// requests still under way, say).
class QueuedCallsRelease final
{
public:
    QueuedCallsRelease() = default;
    ~QueuedCallsRelease() { dropQueued(); }
    Q_DISABLE_COPY_MOVE(QueuedCallsRelease)

    // Drops those calls, unrun; what they held is let go here. For the main thread once its
    // event loop has ended, while the windows and the store still stand.
    static void dropQueued();
};
