#pragma once

#include "Modules/PickStatusWindow/PickStatusWindowProtocols.h"

#include <memory>

class PickStatusWindowController;

// Builds the status picker and passes its answer on to its delegate (held weakly; with
// the delegate gone an answer is dropped).
class PickStatusWindowWireframe final : public PickStatusWindowWireframeProtocol
{
public:
    explicit PickStatusWindowWireframe(std::weak_ptr<PickStatusWindowWireframeDelegate> delegate);

    // The window, not shown yet, holding the whole module; the caller owns it.
    static PickStatusWindowController *createModule(const QList<Issue *> &issues, int index,
        const QList<Status *> &statuses, Column *fromColumn,
        std::weak_ptr<PickStatusWindowWireframeDelegate> delegate);

    void didPick(const QList<Issue *> &issues, Status *status, int row, Column *fromColumn) override;
    void didCancel() override;

private:
    std::weak_ptr<PickStatusWindowWireframeDelegate> m_delegate;
};
