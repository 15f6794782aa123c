#pragma once

#include "Modules/AddWorklog/AddWorklogProtocols.h"
#include "Modules/AddWorklog/Views/AddWorklogView.h"
#include "UI/BaseViewController.h"

#include <memory>

// The add-worklog form's view controller. Each edit of the time spent turns the button on
// or off; the button (or Return in the time spent) sends the form.
class AddWorklogViewController final : public BaseViewController<AddWorklogView>,
                                       public AddWorklogViewControllerProtocol
{
    Q_OBJECT
    Q_PROPERTY(QWidget *view READ view)

public:
    explicit AddWorklogViewController(QObject *parent = nullptr);
    ~AddWorklogViewController() override;

    void setPresenter(std::weak_ptr<AddWorklogPresenterProtocol> presenter) { m_presenter = std::move(presenter); }
    std::shared_ptr<AddWorklogPresenterProtocol> presenter() const { return m_presenter.lock(); }

    void timeSpentDidChange(const QString &text);
    void addWorklogAction();

    // AddWorklogViewControllerProtocol
    void setLoading(std::optional<bool> loading) override;
    void resetForm() override;

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::weak_ptr<AddWorklogPresenterProtocol> m_presenter;
};
