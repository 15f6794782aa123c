#pragma once

#include <QUrl>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;
struct PullRequest;

// One row of the pull-request panel: the pull request's id and title (cut at the end when
// too long), its status, and a button that opens its web page in the browser; a line
// under it.
class PullRequestView final : public QWidget
{
    Q_OBJECT

public:
    explicit PullRequestView(QWidget *parent = nullptr);

    // The address a pull request's button opens: an absolute http or https address with a
    // host, none otherwise.
    static std::optional<QUrl> webURL(const QString &text);

    void configure(const PullRequest &pullRequest);
    void viewOnlineAction();

    QLabel *titleTextField() const { return m_titleTextField; }
    QLabel *statusTextField() const { return m_statusTextField; }
    QPushButton *viewOnlineButton() const { return m_viewOnlineButton; }
    QWidget *separatorView() const { return m_separatorView; }
    const std::optional<QString> &pullRequestURLString() const { return m_pullRequestURLString; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QLabel *m_titleTextField;
    QLabel *m_statusTextField;
    QPushButton *m_viewOnlineButton;
    QWidget *m_separatorView;
    std::optional<QString> m_pullRequestURLString;
};
