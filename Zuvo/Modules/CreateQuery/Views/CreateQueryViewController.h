#pragma once

#include "Modules/CreateQuery/CreateQueryProtocols.h"
#include "Modules/CreateQuery/Views/CreateQueryView.h"
#include "UI/BaseViewController.h"

#include <QSize>

#include <memory>

class CreateQueryPresenter;

// The query builder's sheet: its texts for a list or a quick filter, the editor's fields
// with their value lists, and what the user does there, handed to the presenter. Escape
// cancels.
class CreateQueryViewController final : public BaseViewController<CreateQueryView>,
                                        public CreateQueryViewControllerProtocol
{
    Q_OBJECT
    Q_PROPERTY(QWidget *view READ view)

public:
    // The sheet keeps its height; its width may grow. Both grow further when the rows and
    // the font in use need it.
    static constexpr QSize minimumWindowSize { 560, 300 };
    static constexpr QSize maximumWindowSize { 800, 300 };

    explicit CreateQueryViewController(QObject *parent = nullptr);
    ~CreateQueryViewController() override;

    void setPresenter(const std::weak_ptr<CreateQueryPresenter> &presenter) { m_presenter = presenter; }

    void setSaveButtonEnabled(bool enabled) override;

    // What the controls send.
    void predicateDidChange();
    void addCompoundRow();
    void cancel();
    void save();
    void filterNameDidChange();
    void openQueryBuilderGuide();
    // The sheet's least and greatest size, from its usual bounds and what its rows need.
    void fitWindow();

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::weak_ptr<CreateQueryPresenter> m_presenter;
};
