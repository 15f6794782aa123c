#pragma once

#include "Modules/PickStatusWindow/PickStatusWindowProtocols.h"

#include <QList>

#include <memory>

// The status picker's presenter: the dropped issues, the drop row, the candidate statuses
// and the column the issues come from, all fixed when the picker is made. A click hands
// the status of that id to the wireframe's delegate; the picker itself never closes its
// window nor changes the store.
class PickStatusWindowPresenter final : public PickStatusWindowPresenterProtocol,
                                        public PickStatusWindowInteractorOutputProtocol
{
public:
    PickStatusWindowPresenter(QList<Issue *> issues, int index, QList<Status *> status, Column *fromColumn);

    // The window holds the presenter; the presenter holds the window weakly.
    void setWindowController(PickStatusWindowControllerProtocol *windowController);
    void setInteractor(std::shared_ptr<PickStatusWindowInteractorInputProtocol> interactor)
    {
        m_interactor = std::move(interactor);
    }
    void setWireframe(std::shared_ptr<PickStatusWindowWireframeProtocol> wireframe)
    {
        m_wireframe = std::move(wireframe);
    }
    const std::shared_ptr<PickStatusWindowWireframeProtocol> &wireframe() const { return m_wireframe; }

    const QList<Issue *> &issues() const { return m_issues; }
    int index() const { return m_index; }
    const QList<Status *> &status() const { return m_status; }
    Column *fromColumn() const { return m_fromColumn; }

    void windowDidLoad() override;
    void selectStatus(std::optional<qint64> id) override;
    void cancel() override;

private:
    PickStatusWindowControllerProtocol *m_windowController = nullptr;
    std::shared_ptr<PickStatusWindowInteractorInputProtocol> m_interactor;
    std::shared_ptr<PickStatusWindowWireframeProtocol> m_wireframe;
    const QList<Issue *> m_issues;
    const int m_index;
    const QList<Status *> m_status;
    Column *const m_fromColumn;
};
