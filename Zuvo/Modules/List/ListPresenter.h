#pragma once

#include "Modules/List/ListArrayController.h"
#include "Modules/List/ListProtocols.h"

#include <QPointer>

// The pick list's presenter: the rows last shown and the field they serve, arranged by
// order in the array controller that the table shows. It reports a pick and every change
// of the search text to its delegate and never closes the list itself; that is the
// owner's business. It owns its view controller and deletes it when it goes.
class ListPresenter final : public ListPresenterProtocol, public ListInteractorOutputProtocol
{
public:
    using ViewState = ListViewState;
    // The width of a row name, one line in the list's font.
    using TextMeasure = std::function<qreal(const QString &name)>;

    ListPresenter();
    ~ListPresenter() override;

    void setViewController(ListViewControllerProtocol *viewController, QObject *object);
    ListViewControllerProtocol *viewController() const override;
    QObject *viewControllerObject() const override { return m_viewControllerObject; }
    void setInteractor(std::shared_ptr<ListInteractorInputProtocol> interactor) { m_interactor = std::move(interactor); }
    const std::shared_ptr<ListInteractorInputProtocol> &interactor() const { return m_interactor; }
    void setWireframe(std::shared_ptr<ListWireframeProtocol> wireframe) { m_wireframe = std::move(wireframe); }
    const std::shared_ptr<ListWireframeProtocol> &wireframe() const { return m_wireframe; }
    std::shared_ptr<ListPresenterDelegate> delegate() const override { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ListPresenterDelegate> delegate) override { m_delegate = std::move(delegate); }
    // Without one every name measures 0.
    void setTextMeasure(TextMeasure measure) { m_measure = std::move(measure); }

    ListViewState state() const override { return m_state; }
    void setState(ListViewState state) override;
    const std::optional<IssueField> &issueField() const override { return m_issueField; }
    // The rows as last given, in the given order; none before the first show.
    const std::optional<QList<ListItem>> &items() const { return m_items; }
    ListArrayController *arrayController() override;

    bool isEmpty() const override;
    void viewDidLoad() override;
    void show(const QList<ListItem> &items, const std::optional<IssueField> &issueField) override;
    std::optional<ListItem> item(int index) const override;
    void selectCurrentItem() override;
    void selectNext() override;
    void selectPrevious() override;
    void select(int row) override;
    qreal preferredWidth() const override;
    void searchTextDidChange(const QString &text) override;

private:
    void moveSelection(int step);

    QPointer<QObject> m_viewControllerObject;
    ListViewControllerProtocol *m_viewController = nullptr;
    std::shared_ptr<ListInteractorInputProtocol> m_interactor;
    std::shared_ptr<ListWireframeProtocol> m_wireframe;
    std::weak_ptr<ListPresenterDelegate> m_delegate;
    std::optional<IssueField> m_issueField;
    std::optional<QList<ListItem>> m_items;
    ListViewState m_state = ListViewState::loading;
    std::unique_ptr<ListArrayController> m_arrayController;
    TextMeasure m_measure;
};
