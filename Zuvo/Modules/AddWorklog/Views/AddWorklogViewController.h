#pragma once

#include "Modules/AddWorklog/AddWorklogProtocols.h"
#include "Modules/AddWorklog/Views/AddWorklogView.h"
#include "UI/PopoverFormViewController.h"

// The add-worklog form's view controller. Each edit of the time spent turns the button on
// or off; the button (or Return in the time spent) sends the form.
class AddWorklogViewController final : public PopoverFormViewController<AddWorklogView,
                                           AddWorklogPresenterProtocol, AddWorklogViewControllerProtocol>
{
    Q_OBJECT
    Q_PROPERTY(QWidget *view READ view)

public:
    explicit AddWorklogViewController(QObject *parent = nullptr);
    ~AddWorklogViewController() override;

    void addWorklogAction();

    // AddWorklogViewControllerProtocol
    void resetForm() override;

protected:
    void viewDidLoad() override;
    QWidget *firstField() const override;
};
