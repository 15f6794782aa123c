#pragma once

#include "UI/PopoverView.h"

class ProgressIndicator;
class QLabel;
class QVBoxLayout;

// The pull-request panel, 520 wide: its title over a spinner, the rows of the pull
// requests, or the text that there are none.
class PullRequestsView final : public PopoverView
{
    Q_OBJECT

public:
    static constexpr int listWidth = 500;
    static constexpr int margin = 10;

    explicit PullRequestsView(QWidget *parent = nullptr);
    ~PullRequestsView() override;

    QLabel *titleTextField() const { return m_titleTextField; }
    ProgressIndicator *progressIndicator() const { return m_progressIndicator; }
    // The list of rows; its layout holds them.
    QWidget *stackView() const { return m_stackView; }
    QVBoxLayout *stackLayout() const { return m_stackLayout; }
    QLabel *emptyMessageTextField() const { return m_emptyMessageTextField; }

    void setupConstraints(QObject *viewController) override;

protected:
    void applyColors() override;

private:
    QLabel *m_titleTextField;
    ProgressIndicator *m_progressIndicator;
    QWidget *m_stackView;
    QVBoxLayout *m_stackLayout;
    QLabel *m_emptyMessageTextField;
};
